#include "uikit/dialogs/tg_button.h"

#include "toolkit/ui/ui_command.h"

/// The key that presses a focused button.
constexpr int kBlankKey = 32;

VTGButton::VTGButton(wxWindow* owner, int commandId) : mOwner(owner), mCommandId(commandId) {}

VTGButton::VTGButton(wxWindow* parent, wxWindow* owner, int commandId, const wxString& label)
    : mOwner(owner), mCommandId(commandId) {
    Create(parent, wxID_ANY, label);
}

void VTGButton::Clicked() {
    if (mOwner)
        ui::PostCommand(mOwner->GetEventHandler(), mCommandId);
}

void VTGButton::EvLButtonUp(wxMouseEvent& event) {
    bool wasPressed = IsPressed();
    grid::GButton::EvLButtonUp(event);
    wxPoint at = ClientToScreen(event.GetPosition());
    if (wasPressed && GetScreenRect().Contains(at))
        Clicked();
}

void VTGButton::EvChar(wxKeyEvent& event) {
    grid::GButton::EvChar(event);
    if (event.GetKeyCode() == kBlankKey)
        Clicked();
}
