#include "online/storepage/store_page.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/seams/msgbox.h"
#include "include/canopen/object_index.h"
#include "model/node/netnode.h"
#include "model/nodeman/store_listing.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

namespace {

bool MayAccessNetwork() {
    return gGlobalConfiguration->GetPassword().MayGoOnline();
}

} // namespace

VNodeStoreDia::VNodeStoreDia(ui::PropertySheet& sheet, VNetNode& node)
    : ui::PropertyPage(sheet, kDlgNodeStorePage, VResStr(kResStorePageTitle).GetText()),
      mNode(node) {
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Restore(); }, ui::WxId(kCtlRestore));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Store(); }, ui::WxId(kCtlStore));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ShowCapabilities(); },
        ui::WxId(kCtlShowCapabilities));
}

void VNodeStoreDia::SetupWindow() {
    SetControlChecked(kCtlStoreAll, true);
    SetControlChecked(kCtlRestoreAll, true);
    SetControlChecked(kCtlResetAfterRestore, true);
    if (!MayAccessNetwork())
        for (int id : {kCtlStoreAll, kCtlStoreCommunication, kCtlStoreApplication, kCtlRestoreAll,
                       kCtlRestoreCommunication, kCtlRestoreApplication, kCtlResetAfterRestore,
                       kCtlRestore, kCtlStore})
            if (wxWindow* control = FindControl(id))
                control->Enable(false);
}

void VNodeStoreDia::Help() {
    ShowDialogHelp(kDlgNodeStorePage, this);
}

void VNodeStoreDia::Store() {
    if (!MayAccessNetwork()) {
        gMessageBoxOk(0, VResStr(kResNoOnlineRight).GetText());
        return;
    }
    const uint8_t sub = ControlChecked(kCtlStoreAll)             ? 1
                        : ControlChecked(kCtlStoreCommunication) ? 2
                                                                 : 3;
    GetCanAccess()->SdoDownload(static_cast<uint8_t>(mNode.GetNodeId().GetId()),
                                canopen::kIdxStoreParameters, sub, kStoreSignature,
                                sizeof kStoreSignature, true);
}

void VNodeStoreDia::Restore() {
    if (!MayAccessNetwork()) {
        gMessageBoxOk(0, VResStr(kResNoOnlineRight).GetText());
        return;
    }
    const uint8_t id = static_cast<uint8_t>(mNode.GetNodeId().GetId());
    const uint8_t sub = ControlChecked(kCtlRestoreAll)             ? 1
                        : ControlChecked(kCtlRestoreCommunication) ? 2
                                                                   : 3;
    VCOMaster* can = GetCanAccess();
    can->SdoDownload(id, canopen::kIdxRestoreParameters, sub, kRestoreSignature,
                     sizeof kRestoreSignature, true);
    // The defaults take effect with the reset, whatever the device answered.
    if (ControlChecked(kCtlResetAfterRestore))
        can->SendNmtCommand(id, kNmtResetNode);
}

void VNodeStoreDia::ShowCapabilities() {
    const uint8_t id = static_cast<uint8_t>(mNode.GetNodeId().GetId());
    VCOMaster* can = GetCanAccess();
    gReport.Clear();
    ListStoreCapabilities(gReport, [&](uint16_t index, uint8_t sub, std::vector<uint8_t>& data) {
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (!can->SdoUpload(id, index, sub, &bytes, &length, true))
            return false;
        data.assign(bytes, bytes + (bytes ? length : 0));
        return true;
    });
    gReport.Show(true);
}
