// The pages of the LSS sheet over the CAN access object.

#include "online/lss/lss_sheet.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "include/canopen/canopen_defs.h"
#include "include/canopen/object_index.h"
#include "model/netcfg/net_settings.h"
#include "online/access/co_master.h"
#include "online/generic/generic_sheet.h"
#include "online/lss/lss_entry.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/util/app_windows.h"
#include "uikit/help/help_dialog.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

constexpr unsigned long kDelayChars = 5;
constexpr unsigned long kIdentityChars = 19;
constexpr int kIdentityFields[] = {kCtlLssVendor, kCtlLssProduct, kCtlLssRevision, kCtlLssSerial};

void Tell(int resource) {
    gMessageBoxOk(0, VResStr(resource));
}

void LimitText(wxWindow* window, unsigned long chars) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        edit->SetMaxLength(chars);
}

/// A sequence that did not start says why (the events tell the rest).
void TellNotStarted(VCOMaster& can) {
    if (can.IsOnline())
        MessageBoxStr(0, can.GetErrorPairText(can.GetLastError()), msgbox::kMbOk);
}

} // namespace

// ---- Baudrate ----

VLMTDialog::VLMTDialog(ui::PropertySheet& sheet)
    : PropertyPage(sheet, kDlgLssBitRate, VResStr(kResLssBitRatePage).GetText()) {
    LimitText(FindControl(kCtlLssDelay), kDelayChars);
    Bind(wxEVT_BUTTON, &VLMTDialog::EvConfigure, this, ui::WxId(kCtlLssConfigureBitRate));
}

void VLMTDialog::SetupWindow() {
    const VComboList rates = FillBaudrateList(gGlobalConfiguration->GetNetConfig().GetBaudrate());
    if (auto* choice = Control<wxChoice>(kCtlLssBitRate)) {
        for (const std::string& text : rates.texts)
            choice->Append(wxString::FromUTF8(text));
        if (rates.selection >= 0)
            choice->SetSelection(rates.selection);
    }
    SetControlText(kCtlLssDelay, LssDelayText());
    GetCanAccess()->Connect(true);
}

bool VLMTDialog::Apply() {
    if (std::optional<uint16_t> delay = ParseLssDelay(ControlText(kCtlLssDelay)))
        LssSwitchDelay() = *delay;
    return PropertyPage::Apply();
}

void VLMTDialog::Help() {
    ShowDialogHelp(ResourceId(), this);
}

void VLMTDialog::EvConfigure(wxCommandEvent&) {
    CmConfigureBitRate();
}

void VLMTDialog::CmConfigureBitRate() {
    const uint32_t kbit = GetSelectedBaudrate(ControlText(kCtlLssBitRate), 0);
    if (kbit == 0) {
        Tell(kResLssNoBitRate);
        return;
    }
    const std::optional<uint16_t> delay = ParseLssDelay(ControlText(kCtlLssDelay));
    if (!delay) {
        Tell(kResLssBadDelay);
        return;
    }
    LssSwitchDelay() = *delay;
    if (!MayUseTheBus())
        return;
    VCOMaster* can = GetCanAccess();
    if (!can->LssConfigureBitRate(kbit, *delay))
        TellNotStarted(*can);
}

// ---- Node-ID ----

VLMTIDDialog::VLMTIDDialog(ui::PropertySheet& sheet)
    : PropertyPage(sheet, kDlgLssNodeId, VResStr(kResLssNodeIdPage).GetText()) {
    for (int id : kIdentityFields)
        LimitText(FindControl(id), kIdentityChars);
    LimitText(FindControl(kCtlLssNewId), kIdentityChars);
    LimitText(FindControl(kCtlLssReadNode), kIdentityChars);
    for (int id : {kCtlLssConfigureNodeId, kCtlLssReadIdentity})
        Bind(wxEVT_BUTTON, &VLMTIDDialog::EvButton, this, ui::WxId(id));
}

void VLMTIDDialog::SetupWindow() {
    for (int id : kIdentityFields)
        SetControlText(id, "");
    SetControlText(kCtlLssNewId, "");
    SetControlText(kCtlLssReadNode, "");
    GetCanAccess()->Connect(true);
}

void VLMTIDDialog::Help() {
    ShowDialogHelp(kDlgLssBitRate, this);
}

void VLMTIDDialog::EvButton(wxCommandEvent& event) {
    if (ui::CommandId(event) == kCtlLssReadIdentity)
        CmReadIdentity();
    else
        CmConfigureNodeId();
}

void VLMTIDDialog::CmReadIdentity() {
    const std::optional<uint8_t> node = ParseLssNode(ControlText(kCtlLssReadNode));
    if (!node) {
        Tell(kResLssBadReadNode);
        return;
    }
    if (!MayUseTheBus())
        return;
    for (int id : kIdentityFields)
        SetControlText(id, "");
    VCOMaster* can = GetCanAccess();
    uint8_t sub = canopen::kSubIdentityVendor;
    for (int id : kIdentityFields) {
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        if (can->SdoUpload(*node, canopen::kIdxIdentity, sub++, &data, &length, true) && data) {
            uint32_t value = 0;
            for (uint32_t i = 0; i < std::min<uint32_t>(length, 4); ++i)
                value |= uint32_t(data[i]) << (8 * i);
            SetControlText(id, LssValueText(value));
        }
        if (!can->IsOnline())
            break; // the connection is gone: nothing more to read
    }
}

void VLMTIDDialog::CmConfigureNodeId() {
    VLssIdentityEntry entry;
    entry.vendor = ControlText(kCtlLssVendor);
    entry.product = ControlText(kCtlLssProduct);
    entry.revision = ControlText(kCtlLssRevision);
    entry.serial = ControlText(kCtlLssSerial);
    entry.newNodeId = ControlText(kCtlLssNewId);
    entry.readNode = ControlText(kCtlLssReadNode);
    const std::optional<VLssNodeIdRequest> r = ParseNodeIdRequest(entry);
    if (!r) {
        Tell(kResLssBadAddress);
        return;
    }
    if (!MayUseTheBus())
        return;
    VCOMaster* can = GetCanAccess();
    if (!can->LssConfigureNodeId(r->vendor, r->product, r->revision, r->serial, r->newNodeId))
        TellNotStarted(*can);
}

void RunLssSheet() {
    VOKPropertySheet sheet(GetNetworkWindow(), VResStr(kResLssTitle).GetText());
    new VLMTDialog(sheet);
    new VLMTIDDialog(sheet);
    sheet.ShowModal();
}
