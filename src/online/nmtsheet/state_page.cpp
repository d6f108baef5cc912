#include "online/nmtsheet/state_page.h"

#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_numbers.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>

VNodeStateDia* gCurrentStatePage = nullptr;

namespace {

uint8_t NodeIdOf(const VNetNode& node) {
    return static_cast<uint8_t>(node.GetNodeId().GetId());
}

/// The dictionary's number of an object without sub-index (0 when missing or no number).
uint32_t DictionaryNumber(const VNetNode& node, uint16_t index) {
    return DeviceNumberOr(node.FindObject(index, 0, false), 0);
}

} // namespace

bool ReadGuardingFields(const std::string& guardTime, const std::string& lifeTimeFactor,
                        uint16_t& timeMs, uint8_t& factor) {
    uint32_t t = 0;
    uint32_t f = 0;
    if (!ReadField(guardTime, 1, 0xFFFF, t) || !ReadField(lifeTimeFactor, 1, 0xFF, f))
        return false;
    timeMs = static_cast<uint16_t>(t);
    factor = static_cast<uint8_t>(f);
    return true;
}

VNodeStateDia::VNodeStateDia(ui::PropertySheet& sheet, VNetNode& node)
    : ui::PropertyPage(sheet, kDlgNodeStatePage, VResStr(kResNodeStatePageTitle).GetText()),
      mNode(node) {
    const std::pair<int, uint32_t> commands[] = {
        {kCtlNmtResetNode, kNmtResetNode},
        {kCtlNmtResetCommunication, kNmtResetCommunication},
        {kCtlNmtPreOperational, kNmtEnterPreOperational},
        {kCtlNmtStop, kNmtStop},
        {kCtlNmtStart, kNmtStart},
    };
    for (const auto& [id, code] : commands)
        Bind(
            wxEVT_BUTTON, [this, code = code](wxCommandEvent&) { SendNmt(code); }, ui::WxId(id));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { StartGuarding(); }, ui::WxId(kCtlGuardStart));
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { StopGuarding(); }, ui::WxId(kCtlGuardStop));
    // Guarding changes the state while the page is open (a node that stops answering
    // becomes lost); the text follows at every idle moment.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (IsSetUp() &&
            GetCanAccess()->GetNodeStateText(NodeIdOf(mNode)) != ControlText(kCtlNodeStateText))
            RefreshState();
    });
}

VNodeStateDia::~VNodeStateDia() {
    if (gCurrentStatePage == this)
        gCurrentStatePage = nullptr;
}

bool VNodeStateDia::MayAccessNetwork() const {
    return gGlobalConfiguration->GetPassword().MayGoOnline();
}

void VNodeStateDia::SetupWindow() {
    RefreshState();
    const bool hasId = NodeIdOf(mNode) != 0;
    SetControlChecked(kCtlNmtAllNodes, !hasId);
    if (wxWindow* all = FindControl(kCtlNmtAllNodes))
        all->Enable(hasId);
    // Without the project's network right nothing here may reach the bus.
    if (!MayAccessNetwork())
        for (int id : {kCtlNmtResetNode, kCtlNmtResetCommunication, kCtlNmtPreOperational,
                       kCtlNmtStop, kCtlNmtStart, kCtlGuardStart, kCtlGuardStop})
            if (wxWindow* button = FindControl(id))
                button->Enable(false);
    gCurrentStatePage = this;
}

void VNodeStateDia::SetActive() {
    RefreshState();
    FillGuardingValues();
}

void VNodeStateDia::Help() {
    ShowDialogHelp(kDlgNodeStatePage, this);
}

void VNodeStateDia::RefreshState() {
    VCOMaster* can = GetCanAccess();
    const std::string text = can->GetNodeStateText(NodeIdOf(mNode));
    SetControlText(kCtlNodeStateText, text);
    can->SetStatusText(text);
}

void VNodeStateDia::FillGuardingValues() {
    const uint32_t guardTime = DictionaryNumber(mNode, canopen::kIdxGuardTime);
    const uint32_t factor = DictionaryNumber(mNode, canopen::kIdxLifeTimeFactor);
    SetControlText(kCtlDictGuardTime, DecimalText(guardTime));
    SetControlText(kCtlDictLifeTimeFactor, DecimalText(factor));
    // A number the user typed stays; an empty or zero field takes the dictionary's value.
    uint32_t typed = 0;
    if (!ReadField(ControlText(kCtlGuardTime), 1, UINT32_MAX, typed))
        SetControlText(kCtlGuardTime, DecimalText(guardTime));
    if (!ReadField(ControlText(kCtlLifeTimeFactor), 1, UINT32_MAX, typed))
        SetControlText(kCtlLifeTimeFactor, DecimalText(factor));
}

void VNodeStateDia::SendNmt(uint32_t command) {
    if (!MayAccessNetwork()) {
        gMessageBoxOk(0, VResStr(kResNoOnlineRight).GetText());
        return;
    }
    VCOMaster* can = GetCanAccess();
    const uint8_t id = NodeIdOf(mNode);
    if (id != 0 && can->OpenSdoChannel(id))
        can->AbortSdo(id);
    const uint8_t target = ControlChecked(kCtlNmtAllNodes) ? 0 : id;
    can->SendNmtCommand(target, command);
    RefreshState();
}

namespace {

/// The node's id, or 0 after telling the user that guarding needs a node.
uint8_t GuardedNodeId(const VNetNode& node) {
    const uint8_t id = NodeIdOf(node);
    if (id == 0)
        gMessageBoxOk(0, "Please select a node");
    return id;
}

} // namespace

void VNodeStateDia::StartGuarding() {
    const uint8_t id = GuardedNodeId(mNode);
    if (id == 0)
        return;
    uint16_t timeMs = 0;
    uint8_t factor = 0;
    if (!ReadGuardingFields(ControlText(kCtlGuardTime), ControlText(kCtlLifeTimeFactor), timeMs,
                            factor)) {
        gMessageBoxOk(0, VResStr(kResGuardingValuesInvalid).GetText());
        return;
    }
    SetControlText(kCtlGuardTime, DecimalText(timeMs));
    SetControlText(kCtlLifeTimeFactor, DecimalText(factor));
    GetCanAccess()->StartGuarding(id, timeMs, factor);
    RefreshState();
}

void VNodeStateDia::StopGuarding() {
    const uint8_t id = GuardedNodeId(mNode);
    if (id == 0)
        return;
    GetCanAccess()->StopGuarding(id);
    RefreshState();
}
