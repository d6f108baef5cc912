#include "uikit/dialogs/vwindow.h"

#include <wx/event.h>

wxBEGIN_EVENT_TABLE(VWindow, wxWindow) EVT_KEY_DOWN(VWindow::OnKeyDown) EVT_KEY_UP(VWindow::OnKeyUp)
    wxEND_EVENT_TABLE()

        VWindow::VWindow(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size,
                         long style)
    : wxWindow(parent, id, pos, size, style) {}

void VWindow::OnKeyDown(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    int flags = static_cast<int>(event.GetRawKeyFlags());
    bool handled =
        event.AltDown() ? EvSysKeyDownHandler(key, 1, flags) : EvKeyDownHandler(key, 1, flags);
    if (!handled)
        event.Skip();
}

void VWindow::OnKeyUp(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    int flags = static_cast<int>(event.GetRawKeyFlags());
    bool handled =
        event.AltDown() ? EvSysKeyUpHandler(key, 1, flags) : EvKeyUpHandler(key, 1, flags);
    if (!handled)
        event.Skip();
}
