#include "uikit/help/help_dialog.h"

#include "uikit/help/help_app.h"
#include "toolkit/help/help_viewer.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"

wxBEGIN_EVENT_TABLE(VHelpDialog, ui::Dialog) UI_BUTTON(ui::kIdOk, VHelpDialog::EvOk)
    UI_BUTTON(ui::kIdHelp, VHelpDialog::EvHelp) UI_COMMAND(kMsgHelpRequest, VHelpDialog::EvHelp)
        wxEND_EVENT_TABLE()

            VHelpDialog::VHelpDialog(wxWindow* parent, int resourceId, void*)
    : ui::Dialog(parent, resourceId) {}

VHelpDialog::~VHelpDialog() = default;

void VHelpDialog::EvOk(wxCommandEvent&) {
    CmOk();
}

void VHelpDialog::EvHelp(wxCommandEvent&) {
    CmHelp();
}

void VHelpDialog::CmOk() {
    if (!Validate() || !TransferDataFromWindow())
        return;
    EndDialogWith(ui::kIdOk);
    OkNotify();
}

void VHelpDialog::CmHelp() {
    ShowDialogHelp(HelpTopic(), this);
}

void ShowDialogHelp(int topic, wxWindow* owner) {
    if (VHelpApp* app = GetHelpApp()) {
        if (app->kMagic == kHelpAppMagic && app->GetMainWindow()) {
            app->ShowHelp(topic);
            return;
        }
    }
    ShowHelpTopic(help::kHelpContext, static_cast<unsigned long>(topic), owner);
}
