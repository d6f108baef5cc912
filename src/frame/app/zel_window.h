#pragma once
// The client of the main frame: the network window. For now it draws an empty
// diagram area and keeps the frame's placement for the next start.

#include <wx/window.h>

/// Network window (client of the main frame).
class VZelWindow : public wxWindow {
public:
    explicit VZelWindow(wxWindow* parent);
    ~VZelWindow() override;

    /// Writes the frame placement to the application INI (LASTCFG, AppWndSize).
    void SavePlacement(wxWindow* frame, const wxRect& normalRect);
};
