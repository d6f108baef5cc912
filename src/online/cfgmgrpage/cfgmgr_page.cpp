#include "online/cfgmgrpage/cfgmgr_page.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "model/nodeman/object_numbers.h"
#include "model/nodeman/slave_list.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/help/help_dialog.h"

#include <wx/listctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

std::vector<VNetNode*> ProjectNodes() {
    std::vector<VNetNode*> nodes;
    ForEachNetNode([&](VNetNode* n) {
        if (n)
            nodes.push_back(n);
    });
    return nodes;
}

/// The slave dialog; OK refuses values out of range.
class VChangeSA : public VHelpDialog {
public:
    VChangeSA(wxWindow* parent, uint16_t id, const VSlaveFields& fields)
        : VHelpDialog(parent, kDlgSlaveAssignment) {
        if (id != 0)
            SetTitle("Slave " + std::to_string(id));
        SetControlChecked(kCtlSlaveGuard, fields.guard);
        SetControlChecked(kCtlSlaveStart, fields.start);
        SetControlText(kCtlSlaveGuardTime, fields.time);
        SetControlText(kCtlSlaveRetry, fields.retry);
    }
    const VSlaveFields& Fields() const { return mFields; }
    void CmOk() override {
        mFields = {ControlChecked(kCtlSlaveGuard), ControlChecked(kCtlSlaveStart),
                   ControlText(kCtlSlaveGuardTime), ControlText(kCtlSlaveRetry)};
        if (const int refusal = CheckSlaveFields(mFields)) {
            gMessageBoxOk(0, VResStr(refusal).GetText());
            return;
        }
        VHelpDialog::CmOk();
    }

private:
    VSlaveFields mFields;
};

} // namespace

VNodeCOManager::VNodeCOManager(ui::PropertySheet& sheet, VNetNode& manager)
    : ui::PropertyPage(sheet, kDlgConfigManagerPage, VResStr(kResConfigManagerPageTitle).GetText()),
      mManager(manager) {
    const std::pair<int, void (VNodeCOManager::*)()> buttons[] = {
        {kCtlCmAllSlaves, &VNodeCOManager::ChangeAll},
        {kCtlCmSelectedSlave, &VNodeCOManager::ChangeSelected},
        {kCtlCmCopyGuarding, &VNodeCOManager::CopyGuarding},
        {kCtlCmComplete, &VNodeCOManager::Complete},
    };
    for (const auto& [id, action] : buttons)
        Bind(
            wxEVT_BUTTON, [this, action = action](wxCommandEvent&) { (this->*action)(); },
            ui::WxId(id));
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { MasterClicked(); }, ui::WxId(kCtlCmMaster));
    Bind(
        wxEVT_CHECKBOX, [this](wxCommandEvent&) { Bit1Clicked(); }, ui::WxId(kCtlCmStartupBit1));
    Bind(wxEVT_LIST_COL_CLICK, &VNodeCOManager::ColumnClicked, this, ui::WxId(kCtlCmSlaveList));
}

void VNodeCOManager::SetupWindow() {
    if (auto* list = Control<wxListCtrl>(kCtlCmSlaveList)) {
        const std::pair<const char*, int> columns[] = {{"Name", 150}, {"ID", 40},    {"Time", 100},
                                                       {"Retry", 50}, {"Guard", 50}, {"Start", 50}};
        for (const auto& [title, width] : columns)
            list->AppendColumn(title, wxLIST_FORMAT_LEFT, width);
    }
    FillList();
}

void VNodeCOManager::SetActive() {
    FillList();
}

void VNodeCOManager::Help() {
    ShowDialogHelp(kDlgConfigManagerPage, this);
}

void VNodeCOManager::FillList() {
    const uint32_t word = StartupWord(mManager);
    SetControlChecked(kCtlCmMaster, (word & kStartupMaster) != 0);
    SetControlChecked(kCtlCmStartupBit1, (word & kStartupMaster) && (word & kStartupBit1));
    auto* list = Control<wxListCtrl>(kCtlCmSlaveList);
    if (!list)
        return;
    VNetNode* selected = SelectedNode();
    list->DeleteAllItems();
    long row = 0;
    for (const VSlaveRow& r : SlaveRows(mManager, ProjectNodes(), mSortColumn)) {
        const long at = list->InsertItem(row++, r.name);
        list->SetItem(at, 1, r.id);
        list->SetItem(at, 2, r.time);
        list->SetItem(at, 3, r.retry);
        list->SetItem(at, 4, r.guard);
        list->SetItem(at, 5, r.start);
        list->SetItemPtrData(at, reinterpret_cast<wxUIntPtr>(r.node));
        if (r.node == selected) {
            list->SetItemState(at, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
            list->EnsureVisible(at);
        }
    }
}

VNetNode* VNodeCOManager::SelectedNode() const {
    auto* list = Control<wxListCtrl>(kCtlCmSlaveList);
    if (!list)
        return nullptr;
    const long at = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (at < 0)
        return nullptr;
    auto* node = reinterpret_cast<VNetNode*>(list->GetItemData(at));
    // The node may have left the project meanwhile.
    const std::vector<VNetNode*> nodes = ProjectNodes();
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end() ? node : nullptr;
}

void VNodeCOManager::ColumnClicked(wxListEvent& event) {
    if (event.GetColumn() != mSortColumn) {
        mSortColumn = event.GetColumn();
        FillList();
    }
}

void VNodeCOManager::MasterClicked() {
    const uint32_t word = StartupWord(mManager);
    // Leaving master mode clears the master bits only; the other start-up bits stay.
    SetStartupWord(mManager, ControlChecked(kCtlCmMaster)
                                 ? word | kStartupMaster
                                 : word & ~(kStartupMaster | kStartupBit1));
    FillList();
    SetChanged();
}

void VNodeCOManager::Bit1Clicked() {
    const uint32_t word = StartupWord(mManager);
    const bool on = ControlChecked(kCtlCmMaster) && ControlChecked(kCtlCmStartupBit1);
    SetStartupWord(mManager, on ? word | kStartupBit1 : word & ~kStartupBit1);
    FillList();
    SetChanged();
}

void VNodeCOManager::ChangeSelected() {
    VNetNode* node = SelectedNode();
    if (!node)
        return;
    bool made = false;
    VChannel* entry = SlaveEntry(mManager, node->GetNodeId().GetId(), true, made);
    if (!entry)
        return;
    VChangeSA dialog(this, node->GetNodeId().GetId(), SlaveFieldsOf(DeviceNumberOr(entry, 0)));
    if (dialog.ShowModal() != ui::kIdOk)
        return;
    SetDeviceNumber(entry, SlaveValue(dialog.Fields()));
    FillList();
    SetChanged();
}

void VNodeCOManager::ChangeAll() {
    VSlaveFields start;
    if (VNetNode* node = SelectedNode()) {
        bool made = false;
        start = SlaveFieldsOf(
            DeviceNumberOr(SlaveEntry(mManager, node->GetNodeId().GetId(), true, made), 0));
    }
    VChangeSA dialog(this, 0, start);
    if (dialog.ShowModal() != ui::kIdOk)
        return;
    const uint32_t value = SlaveValue(dialog.Fields());
    for (VNetNode* node : ProjectNodes()) {
        if (node == &mManager)
            continue;
        bool made = false;
        SetDeviceNumber(SlaveEntry(mManager, node->GetNodeId().GetId(), true, made), value);
    }
    FillList();
    SetChanged();
}

void VNodeCOManager::CopyGuarding() {
    if (!ControlChecked(kCtlCmMaster))
        return;
    wxBusyCursor wait;
    CopyGuardingToSlaves(mManager, ProjectNodes());
}

void VNodeCOManager::Complete() {
    wxBusyCursor wait;
    CompleteSlaveList(mManager, ProjectNodes());
    FillList();
    SetChanged();
}
