#pragma once
// The decorated main frame: menu 99 with its accelerators, the docked tool
// bar, the status bar and the network window as client. After set-up it posts
// the start command 601 to itself.

#include "res/res_ids.h"
#include "toolkit/ui/ui_frame.h"

#include <string>
#include <vector>

class VZelWindow;
class wxMenuBar;
class wxMenu;
class wxMenuEvent;
class wxMaximizeEvent;

/// What the frame may become: where and how large it is when maximised, and
/// how small and how large the user may drag it.
struct VMinMaxInfo {
    wxPoint maxPosition;
    wxSize maxSize;
    wxSize minTrackSize;
    wxSize maxTrackSize;
};

/// The frame's decorations that the full-screen preview pushes off the screen.
struct VFrameMetrics {
    int border = 0;  ///< frame border height
    int caption = 0; ///< caption height
    int menu = 0;    ///< menu bar height
};

/// The size limits of the frame on a screen: maximised at (0, 0) with the
/// screen's size, no smallest size. For the full-screen preview the caption,
/// menu and top border lie above the screen and the frame is that much (and a
/// bottom border) higher, so that its client fills the screen.
VMinMaxInfo ComputeMinMaxInfo(const wxSize& screen, const VFrameMetrics& metrics,
                              bool fullScreenPreview);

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

    /// Set while the print preview fills the screen; the size limits follow.
    void SetFullScreenPreview(bool on);
    bool IsFullScreenPreview() const { return mFullScreenPreview; }
    /// Computes the size limits for the current screen and flag and applies them.
    VMinMaxInfo EvGetMinMaxInfo();
    /// The limits last applied.
    const VMinMaxInfo& MinMaxInfo() const { return mMinMax; }
    /// The frame's decoration sizes (the system's, none where it tells none).
    static VFrameMetrics FrameMetrics(const wxWindow* frame);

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
    void EvMaximize(wxMaximizeEvent& event);

    VZelWindow* mClient;
    std::vector<std::string> mArgs;
    wxRect mNormalRect;
    bool mRestoredMaximized = false;
    bool mFullScreenPreview = false;
    VMinMaxInfo mMinMax;
    wxDECLARE_EVENT_TABLE();
};
