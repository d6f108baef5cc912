#include "editor/nodepages/extra_page.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "diagram/nodecfg/nodecfg.h"
#include "diagram/nodepages/node_checks.h"
#include "editor/nodepages/node_page.h"
#include "editor/nodepages/node_sheet.h"
#include "uikit/help/help_dialog.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/checkbox.h>

VNodeExtraDlg::VNodeExtraDlg(ui::PropertySheet& sheet, VNodeSheetSession& session)
    : ui::PropertyPage(sheet, kDlgExtrasPage, VResStr(kResExtrasPageTitle).GetText()),
      mSession(session) {
    for (int id : {kCtlFreeze, kCtlFreezeCom, kCtlFreezeApp})
        Bind(
            wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateFreezeBoxes(); }, ui::WxId(id));
}

void VNodeExtraDlg::SetupWindow() {
    VNodeConfiguration& config = mSession.Config();
    SetControlChecked(kCtlFreezeCom, config.GetFreezeCom());
    SetControlChecked(kCtlFreezeApp, config.GetFreezeApp());
    SetControlChecked(kCtlFreeze, config.GetFreezeCom() || config.GetFreezeApp());
    UpdateFreezeBoxes();
}

void VNodeExtraDlg::UpdateFreezeBoxes() {
    VNodeConfiguration& config = mSession.Config();
    bool frozen = ControlChecked(kCtlFreeze);
    if (!frozen) {
        SetControlChecked(kCtlFreezeCom, false);
        SetControlChecked(kCtlFreezeApp, false);
    }
    for (int id : {kCtlFreezeCom, kCtlFreezeApp})
        if (wxWindow* box = FindControl(id))
            box->Enable(frozen);
    config.SetFreeze(ControlChecked(kCtlFreezeCom), ControlChecked(kCtlFreezeApp));
}

bool VNodeExtraDlg::Apply() {
    bool com = ControlChecked(kCtlFreezeCom);
    bool app = ControlChecked(kCtlFreezeApp);
    if (ControlChecked(kCtlFreeze) && !com && !app) {
        gMessageBoxOk(0, VResStr(kResFreezeKind).GetText());
        return false;
    }
    mSession.Config().SetFreeze(com, app);
    mSession.KeepFreezeFlags();
    Sheet().CancelToClose();
    return ui::PropertyPage::Apply();
}

void VNodeExtraDlg::Help() {
    ShowDialogHelp(kDlgNodePage, this);
}
