#pragma once
// The main frame's status bar: hint texts, the configuration's fields and the
// CAN gadget. One instance; it installs itself as the status bar of lower code.

#include "toolkit/util/app_windows.h"
#include "toolkit/ui/ui_statusbar.h"

/// Status bar of the main frame.
class VStatusBar : public ui::StatusBar {
public:
    explicit VStatusBar(wxWindow* parent);
    ~VStatusBar() override;

    /// Changes the hint text only when the new one differs.
    void SetHintText(const char* text);
    /// Lower code's status text (StatusBarServices()), shown as the hint text.
    void SetStatusText(const std::string& text) { SetHintText(text.c_str()); }
    /// Times the hint text actually changed (tests).
    int HintChanges() const { return mHintChanges; }

private:
    std::string mHint;
    bool mHasHint = false;
    int mHintChanges = 0;
};

/// The main frame's status bar, or null.
extern VStatusBar* gStatusBar;
