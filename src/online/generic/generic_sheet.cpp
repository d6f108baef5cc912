// The pages of the generic access sheet over the CAN access object.

#include "online/generic/generic_sheet.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "include/canopen/canopen_defs.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "online/generic/generic_request.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/util/app_windows.h"
#include "uikit/help/help_dialog.h"
#include "uikit/util/hexdec_validator.h"
#include "uikit/util/node_range_validator.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

constexpr int kSdoNmtButtons[] = {kCtlGenAccRead,     kCtlGenAccWrite,    kCtlGenAccNmtStart,
                                  kCtlGenAccNmtPreOp, kCtlGenAccNmtReset, kCtlGenAccNmtResetComm,
                                  kCtlGenAccNmtStop};
constexpr int kPdoDataFields[] = {kCtlPdoData1, kCtlPdoData2, kCtlPdoData3, kCtlPdoData4,
                                  kCtlPdoData5, kCtlPdoData6, kCtlPdoData7, kCtlPdoData8};
constexpr int kSdoBusy = 2;
/// Text limits of the page's fields.
constexpr unsigned long kNodeChars = 3;
constexpr unsigned long kIndexChars = 4;
constexpr unsigned long kSubIndexChars = 2;
constexpr unsigned long kPdoIdChars = 15;
constexpr unsigned long kPdoDataChars = 4;

void Tell(int resource) {
    gMessageBoxOk(0, VResStr(resource));
}

/// The NMT command of a button.
uint32_t NmtCommandOf(int button) {
    switch (button) {
    case kCtlGenAccNmtStart:
        return kNmtStart;
    case kCtlGenAccNmtPreOp:
        return kNmtEnterPreOperational;
    case kCtlGenAccNmtReset:
        return kNmtResetNode;
    case kCtlGenAccNmtResetComm:
        return kNmtResetCommunication;
    default:
        return kNmtStop;
    }
}

void LimitText(wxWindow* window, unsigned long chars) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
        edit->SetMaxLength(chars);
}

/// Ends the node's transfer when one runs (an idle channel is left alone: nothing goes out).
void EndLeftOverTransfer(VCOMaster& can, uint8_t node) {
    if (can.GetSdoState(node) == kSdoBusy)
        can.AbortSdo(node);
}

} // namespace

VOKPropertySheet::VOKPropertySheet(wxWindow* parent, const std::string& caption)
    : ui::PropertySheet(parent, caption, {.hasHelp = true, .noApply = true, .hideCancel = true}) {}

bool MayUseTheBus() {
    if (gGlobalConfiguration->GetPassword().MayGoOnline())
        return true;
    Tell(kResNoOnlineRight);
    return false;
}

// ---- SDO/NMT ----

VGenAccDlg::VGenAccDlg(ui::PropertySheet& sheet)
    : PropertyPage(sheet, kDlgGenAccSdoNmt, VResStr(kResGenAccSdoNmtPage).GetText()) {
    if (wxWindow* node = FindControl(kCtlGenAccNode)) {
        node->SetValidator(VNodeRangeValidator());
        LimitText(node, kNodeChars);
    }
    LimitText(FindControl(kCtlGenAccIndex), kIndexChars);
    LimitText(FindControl(kCtlGenAccSubIndex), kSubIndexChars);
    LimitText(FindControl(kCtlGenAccValue), kGenAccStringChars);
    for (int id : kSdoNmtButtons) {
        Bind(wxEVT_BUTTON, &VGenAccDlg::EvButton, this, ui::WxId(id));
        Bind(wxEVT_UPDATE_UI, &VGenAccDlg::CeButtons, this, ui::WxId(id));
    }
}

VGenAccDlg::~VGenAccDlg() {
    VCOMaster* can = GetCanAccess();
    can->SetEventWindow(nullptr, 0);
    for (unsigned node = 1; node < std::size(mTouchedNodes); ++node)
        if (mTouchedNodes[node])
            EndLeftOverTransfer(*can, static_cast<uint8_t>(node));
}

void VGenAccDlg::SetupWindow() {
    if (auto* types = Control<wxChoice>(kCtlGenAccType))
        for (int i = 0; i < kGenAccTypeCount; ++i)
            types->Append(GenAccTypeText(GenAccTypeOfEntry(i)));
    // The page always opens on UInt32; the value shows as it was last shown.
    GenAccRequest().type = kGenAccOpeningType;
    TransferToControls();
    SetBusy(false);
    CallAfter([this] { CmStart(); });
}

void VGenAccDlg::Help() {
    ShowDialogHelp(ResourceId(), this);
}

void VGenAccDlg::TransferToControls() {
    const VGenAccRequest& r = GenAccRequest();
    SetControlText(kCtlGenAccNode, r.node);
    SetControlText(kCtlGenAccIndex, r.index);
    SetControlText(kCtlGenAccSubIndex, r.subIndex);
    SetControlText(kCtlGenAccValue, r.value);
    if (auto* types = Control<wxChoice>(kCtlGenAccType))
        types->SetSelection(static_cast<int>(r.type) - 1);
}

void VGenAccDlg::TransferFromControls() {
    VGenAccRequest& r = GenAccRequest();
    r.node = ControlText(kCtlGenAccNode);
    r.index = ControlText(kCtlGenAccIndex);
    r.subIndex = ControlText(kCtlGenAccSubIndex);
    r.value = ControlText(kCtlGenAccValue);
    if (auto* types = Control<wxChoice>(kCtlGenAccType))
        r.type = GenAccTypeOfEntry(types->GetSelection());
}

bool VGenAccDlg::ButtonsMayRun() const {
    return !mBusy && GetCanAccess()->IsReady();
}

void VGenAccDlg::SetBusy(bool busy) {
    mBusy = busy;
    const bool enable = ButtonsMayRun();
    for (int id : kSdoNmtButtons)
        if (wxWindow* button = FindControl(id))
            button->Enable(enable);
}

void VGenAccDlg::CeButtons(wxUpdateUIEvent& event) {
    event.Enable(ButtonsMayRun());
}

void VGenAccDlg::EvButton(wxCommandEvent& event) {
    // A press that arrives while an operation waits (or offline) is not carried out.
    if (!ButtonsMayRun())
        return;
    switch (const int id = ui::CommandId(event)) {
    case kCtlGenAccRead:
        CmSdoRead();
        break;
    case kCtlGenAccWrite:
        CmSdoWrite();
        break;
    default:
        SendNmt(NmtCommandOf(id));
        break;
    }
}

void VGenAccDlg::CmStart() {
    VCOMaster* can = GetCanAccess();
    if (!can->IsOnline()) {
        // Connect tells the user when the password grants no online right.
        can->Connect(true);
        can->SetEventWindow(nullptr, 0);
    }
    SetBusy(mBusy);
}

namespace {

/// The message of a refused SDO request.
int RefusalText(VGenAccRefusal refusal) {
    switch (refusal) {
    case VGenAccRefusal::kNoNode:
        return kResGenAccNoNode;
    case VGenAccRefusal::kBadIndex:
    case VGenAccRefusal::kBadSubIndex:
        return kResGenAccBadIndex;
    default:
        return kResGenAccBadValue;
    }
}

} // namespace

void VGenAccDlg::CmSdoRead() {
    TransferFromControls();
    const VGenAccCheck check = CheckSdoRequest(GenAccRequest());
    if (check.refusal != VGenAccRefusal::kNone) {
        Tell(RefusalText(check.refusal));
        return;
    }
    if (!MayUseTheBus())
        return;
    const VGenAccObject o = check.object;
    SetBusy(true);
    SetControlText(kCtlGenAccValue, "");
    GenAccRequest().value.clear();
    VCOMaster* can = GetCanAccess();
    mTouchedNodes[o.node] = true;
    if (can->OpenSdoChannel(o.node)) {
        EndLeftOverTransfer(*can, o.node);
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        if (can->SdoUpload(o.node, o.index, o.subIndex, &data, &length, true) && data) {
            const std::vector<uint8_t> bytes(data,
                                             data + std::min<size_t>(length, kGenAccValueBytes));
            GenAccRequest().value = FormatGenAccValue(GenAccRequest().type, bytes);
            SetControlText(kCtlGenAccValue, GenAccRequest().value);
        }
    }
    SetBusy(false);
}

void VGenAccDlg::CmSdoWrite() {
    TransferFromControls();
    const VGenAccRequest& r = GenAccRequest();
    const VGenAccCheck check = CheckSdoRequest(r);
    if (check.refusal != VGenAccRefusal::kNone) {
        Tell(RefusalText(check.refusal));
        return;
    }
    const std::optional<std::vector<uint8_t>> bytes = ParseGenAccValue(r.type, r.value);
    if (!bytes) {
        std::string text = VResStr(kResGenAccBadValue).GetText();
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, GenAccTypeText(r.type));
        MessageBoxStr(0, text, msgbox::kMbOk);
        return;
    }
    if (!MayUseTheBus())
        return;
    const VGenAccObject o = check.object;
    SetBusy(true);
    VCOMaster* can = GetCanAccess();
    mTouchedNodes[o.node] = true;
    if (can->OpenSdoChannel(o.node)) {
        EndLeftOverTransfer(*can, o.node);
        const uint8_t none = 0;
        can->SdoDownload(o.node, o.index, o.subIndex, bytes->empty() ? &none : bytes->data(),
                         static_cast<uint32_t>(bytes->size()), true);
    }
    SetBusy(false);
}

void VGenAccDlg::SendNmt(uint32_t command) {
    TransferFromControls();
    const std::optional<uint8_t> node = NmtTarget(GenAccRequest().node);
    if (!node) {
        Tell(kResGenAccNmtNoNode);
        return;
    }
    if (!MayUseTheBus())
        return;
    SetBusy(true);
    GetCanAccess()->SendNmtCommand(*node, command);
    SetBusy(false);
}

// ---- PDO/SYNC ----

VPDOAccDlg::VPDOAccDlg(ui::PropertySheet& sheet)
    : PropertyPage(sheet, kDlgGenAccPdoSync, VResStr(kResGenAccPdoSyncPage).GetText()) {
    if (wxWindow* id = FindControl(kCtlPdoId)) {
        id->SetValidator(VHexDecValidator(&mHexMode, 0, static_cast<int32_t>(kPdoHighestId)));
        LimitText(id, kPdoIdChars);
    }
    for (int field : kPdoDataFields)
        if (wxWindow* data = FindControl(field)) {
            data->SetValidator(VHexDecValidator(&mHexMode, 0, 0xFF));
            LimitText(data, kPdoDataChars);
        }
    for (int id : {kCtlPdoSend, kCtlSyncSend})
        Bind(wxEVT_BUTTON, &VPDOAccDlg::EvButton, this, ui::WxId(id));
    Bind(wxEVT_CHECKBOX, &VPDOAccDlg::EvButton, this, ui::WxId(kCtlPdoHexMode));
}

VPDOAccDlg::~VPDOAccDlg() {
    GetCanAccess()->SetEventWindow(nullptr, 0);
}

void VPDOAccDlg::SetupWindow() {
    CmHexMode();
}

void VPDOAccDlg::Help() {
    ShowDialogHelp(kDlgGenAccSdoNmt, this);
}

void VPDOAccDlg::EvButton(wxCommandEvent& event) {
    switch (ui::CommandId(event)) {
    case kCtlPdoSend:
        CmSendPdo();
        break;
    case kCtlSyncSend:
        CmSendSync();
        break;
    default:
        CmHexMode();
        break;
    }
}

void VPDOAccDlg::CmHexMode() {
    mHexMode = ControlChecked(kCtlPdoHexMode);
}

void VPDOAccDlg::CmSendPdo() {
    CmHexMode();
    VPdoFrameEntry entry;
    entry.hexMode = mHexMode;
    entry.id = ControlText(kCtlPdoId);
    for (size_t i = 0; i < entry.data.size(); ++i)
        entry.data[i] = ControlText(kPdoDataFields[i]);
    const VPdoFrame frame = ParsePdoFrame(entry);
    if (frame.refusal == VPdoFrame::Refusal::kInvalidId) {
        Tell(kResGenAccInvalidId);
        return;
    }
    if (frame.refusal == VPdoFrame::Refusal::kInvalidData) {
        Tell(kResGenAccInvalidData);
        return;
    }
    if (!MayUseTheBus())
        return;
    GetCanAccess()->SendFrame(frame.id, 0, frame.length, frame.data.data());
}

void VPDOAccDlg::CmSendSync() {
    if (!MayUseTheBus())
        return;
    GetCanAccess()->SendFrame(canopen::kCobSync, 0, 0, nullptr);
}

void RunGenericAccessSheet() {
    VOKPropertySheet sheet(GetNetworkWindow(), VResStr(kResGenAccTitle).GetText());
    new VGenAccDlg(sheet);
    new VPDOAccDlg(sheet);
    sheet.ShowModal();
}
