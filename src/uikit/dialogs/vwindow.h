#pragma once
// The window base that turns key messages into four overridable hooks.

#include <wx/window.h>

class wxKeyEvent;

/// A window whose key presses and releases (plain and with Alt, the system
/// keys) go to virtual hooks; a hook that answers false leaves the key to the
/// default processing.
class VWindow : public wxWindow {
public:
    VWindow() = default;
    VWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = 0);

    virtual bool EvKeyDownHandler(int key, int repeatCount, int flags) { return false; }
    virtual bool EvKeyUpHandler(int key, int repeatCount, int flags) { return false; }
    virtual bool EvSysKeyDownHandler(int key, int repeatCount, int flags) { return false; }
    virtual bool EvSysKeyUpHandler(int key, int repeatCount, int flags) { return false; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};
