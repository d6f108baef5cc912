#include "uikit/dialogs/options_dialog.h"

#include "toolkit/ui/ui_command.h"

namespace {
std::function<void(wxWindow*)>& Opener() {
    static std::function<void(wxWindow*)> sOpener;
    return sOpener;
}
} // namespace

wxBEGIN_EVENT_TABLE(VOptionsDialog, VHelpDialog) UI_BUTTON(kCmOptions, VOptionsDialog::EvOptions)
    UI_COMMAND(kCmOptions, VOptionsDialog::EvOptions) wxEND_EVENT_TABLE()

        VOptionsDialog::VOptionsDialog(wxWindow* parent, int resourceId, void* module)
    : VHelpDialog(parent, resourceId, module) {}

void VOptionsDialog::EvOptions(wxCommandEvent&) {
    CmOptions();
}

void VOptionsDialog::CmOptions() {
    if (Opener())
        Opener()(this);
    OptionsChanged();
}

void VOptionsDialog::SetOptionsSheetOpener(std::function<void(wxWindow* parent)> opener) {
    Opener() = std::move(opener);
}
