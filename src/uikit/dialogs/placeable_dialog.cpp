#include "uikit/dialogs/placeable_dialog.h"

#include "uikit/dialogs/size_dialog.h"
#include "toolkit/ui/ui_command.h"

wxBEGIN_EVENT_TABLE(VPlaceableDialog, VOptionsDialog)
    EVT_INIT_DIALOG(VPlaceableDialog::OnInitDialog)
        UI_COMMAND(kCmRestorePlacement, VPlaceableDialog::OnRestore) wxEND_EVENT_TABLE()

            VPlaceableDialog::VPlaceableDialog(wxWindow* parent, int resourceId, void* module)
    : VOptionsDialog(parent, resourceId, module), mPlacementKey(PlacementKey(resourceId)) {}

VPlaceableDialog::~VPlaceableDialog() {
    SavePlacement();
}

void VPlaceableDialog::OnInitDialog(wxInitDialogEvent& event) {
    event.Skip();
    SetupWindow();
}

void VPlaceableDialog::SetupWindow() {
    if (!mSetUp) {
        mInitialRect = GetRect();
        mSetUp = true;
    }
    mSaved = false;
    ui::PostCommand(this, kCmRestorePlacement);
}

void VPlaceableDialog::OnRestore(wxCommandEvent&) {
    RestorePlacement();
}

void VPlaceableDialog::RestorePlacement() {
    auto stored = LoadPlacement(mPlacementKey);
    if (!stored)
        return;
    wxRect rect = stored->NormalRect();
    if (PlacementFits(rect, wxGetDisplaySize(), mInitialRect.GetSize()))
        Move(rect.GetPosition());
}

void VPlaceableDialog::SavePlacement() {
    if (!mSetUp || mSaved)
        return;
    mSaved = true;
    VDialogPlacement p;
    p.showCmd = IsIconized() ? kShowMinimized : kShowNormal;
    p.SetNormalRect(GetRect());
    StorePlacement(mPlacementKey, p);
}

void VPlaceableDialog::EndModal(int retCode) {
    SavePlacement();
    VOptionsDialog::EndModal(retCode);
}

bool VPlaceableDialog::Destroy() {
    SavePlacement();
    return VOptionsDialog::Destroy();
}
