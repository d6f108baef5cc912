#pragma once
// The application base with context help: while help mode is on, the next
// command shows its help topic instead of running. Every command handler asks
// IsHelpModeCommand first.
//
// Keys: Shift+F1 switches help mode on with the help cursor (Shift+Esc or
// Alt+Esc leaves it); Alt+F1 shows the contents; plain F1 is left to the
// accelerators. Holding F1 on a highlighted menu item shows that item's topic.

#include "res/res_ids.h"
#include "toolkit/ui/ui_app.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/cursor.h>

class wxWindow;
class wxActivateEvent;
class wxCommandEvent;

/// Mark of a live help application; every user of it tests it.
constexpr int32_t kHelpAppMagic = 1999;
/// Stands for the id of the command being handled now.
constexpr int kCurrentCommandId = -60876;

/// Hook codes and the message kind the message filter understands.
constexpr int kHookDialogBox = 0;
constexpr int kHookMenu = 2;
constexpr int kHookKeyDown = 0x100;

/// A message as the message filter sees it.
struct VHookMessage {
    wxWindow* window = nullptr; ///< the window the message is for
    int message = 0;            ///< kHookKeyDown for a key press
    int key = 0;                ///< the key (WXK_...)
};

/// The application base of the program with its help mode.
class VHelpApp : public ui::Application {
public:
    /// The application called `name`; `module` is the program module (unused here).
    explicit VHelpApp(const std::string& name, void* module = nullptr);
    ~VHelpApp() override;

    /// kHelpAppMagic while the object is sound.
    int32_t kMagic;

    /// Makes `frame` the main window of the application.
    void SetMainWindow(wxWindow* frame);
    wxWindow* GetMainWindow() const { return mMainWindow; }

    /// True when command `id` was taken by help (its topic shown, help mode
    /// ended); false when the command is to run. Id 0 ends help mode.
    bool HelpModeCommand(int id);
    /// Shows topic `context` of the help book.
    void ShowHelp(int context);
    /// Passes a help command to the viewer; answers (and keeps) its result.
    int32_t WinHelp(unsigned command, unsigned long data);
    int32_t LastHelpResult() const { return mLastHelpResult; }

    bool IsHelpMode() const { return mHelpMode; }
    /// Switches help mode on (with the help cursor when `withCursor`) or off.
    void SetHelpMode(bool on, bool withCursor = false);
    bool IsHelpCursorActive() const { return mHelpCursorActive; }

    /// The message filter a message hook may call: F1 on a menu (code 2) or in
    /// a dialog (code 0) posts the help request 2988; answers 1 when it did.
    static long FilterFunc(int code, unsigned long wParam, VHookMessage* message);

    /// Live help applications.
    static int InstanceCount() { return sInstanceCounter; }
    /// Whether the application is the active one (activation messages).
    static bool IsAppActive() { return sAppActive; }

    /// How the application tells that a key is held down (tests replace it).
    static void SetKeyStateQuery(std::function<bool(int key)> query);

    int FilterEvent(wxEvent& event) override;
    bool ProcessIdle() override;

protected:
    void EvActivateApp(wxActivateEvent& event);
    void EvHelpRequest(wxCommandEvent& event);
    void EvEndHelpMode(wxCommandEvent& event);

private:
    int FilterKey(int key, bool shift, bool alt);
    void StartHelpCursor();
    void EndHelpCursor();
    static bool KeyHeld(int key);

    wxWindow* mMainWindow = nullptr;
    int32_t mLastHelpResult = 0;
    bool mHelpMode = false;
    bool mHelpCursorActive = false;
    std::unique_ptr<wxCursor> mHelpCursor;
    int mCurrentCommand = 0;

    static int sInstanceCounter;
    static bool sAppActive;

    wxDECLARE_EVENT_TABLE();
};

/// The running help application, or null when the program runs another one.
VHelpApp* GetHelpApp();

/// For every command handler: true when help took the command. Without a help
/// application nothing is ever taken; an application whose mark is broken ends
/// the program.
bool IsHelpModeCommand(int id);

/// Shows help topic `context` (copy and paste show the cut topic) with the help
/// book of the program; answers the viewer's result (0 when no book exists).
int32_t ShowHelpTopic(unsigned command, unsigned long data, wxWindow* owner = nullptr);
