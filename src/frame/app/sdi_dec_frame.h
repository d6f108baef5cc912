#pragma once
// The decorated main frame: menu 99 with its accelerators, the docked tool
// bar, the status bar and the network window as client. After set-up it posts
// the start command 601 to itself.

#include "platform/ui/ui_frame.h"

#include <string>
#include <vector>

class VZelWindow;
class wxMenuBar;
class wxMenu;
class wxMenuEvent;

/// Start command: restores the placement and checks CANDRV.INI.
constexpr int kCmRestoreFramePlacement = 601;
/// Command that closes the program.
constexpr int kCmExit = 24310;
/// Main menu and accelerator table.
constexpr int kMainMenuId = 99;

/// Main frame of both editions.
class VSDIDecFrame : public ui::DecoratedFrame {
public:
    VSDIDecFrame(const std::string& title, std::vector<std::string> args);
    ~VSDIDecFrame() override;

    VZelWindow* Client() const { return mClient; }

    /// Menu, node-edition trimming, posted 601, command line; called once after creation.
    void SetupWindow();
    /// Removes command `id` from the menu and tidies what is left: empty popups,
    /// separators at the start, doubled or at the end.
    static void RemoveMenuItems(wxMenuBar* bar, int id);
    static void RemoveMenuItems(wxMenu* menu, int id);

    /// Set while the print preview fills the screen.
    bool mFullScreenPreview = false;

    /// The placement the frame had when last shown normally.
    const wxRect& NormalRect() const { return mNormalRect; }
    /// True once the stored placement has asked for a maximised frame (the window
    /// manager may still refuse it).
    bool RestoredMaximized() const { return mRestoredMaximized; }

private:
    void CmRestorePlacement(wxCommandEvent& event);
    void CmExit(wxCommandEvent& event);
    void EvMenuOpen(wxMenuEvent& event);
    void EvClose(wxCloseEvent& event);
    void EvSizeOrMove();
    void ApplyPlacement(const std::string& stored);
    void CheckDriverIni();

    VZelWindow* mClient;
    std::vector<std::string> mArgs;
    wxRect mNormalRect;
    bool mRestoredMaximized = false;
    wxDECLARE_EVENT_TABLE();
};
