#pragma once
// The client of the main frame: the network window with the diagram. It asks
// the application's help mode before a command runs, and keeps the frame's
// placement for the next start.

#include "editor/netwin/grmnbox.h"

class wxRect;

/// Network window (client of the main frame).
class VZelWindow : public VGrMnWindow {
public:
    explicit VZelWindow(wxWindow* parent);
    ~VZelWindow() override;

    /// True when the application's help mode took the command (its topic shown).
    bool IsHelpModeCommand(int helpId) override;

    /// Writes the frame placement to the application INI (LASTCFG, AppWndSize).
    void SavePlacement(wxWindow* frame, const wxRect& normalRect);
};
