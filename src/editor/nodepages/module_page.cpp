#include "editor/nodepages/module_page.h"

#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "diagram/nodecfg/nodecfg.h"
#include "diagram/nodepages/node_checks.h"
#include "editor/nodepages/node_page.h"
#include "editor/nodepages/node_sheet.h"
#include "uikit/help/help_dialog.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/spinbutt.h>
#include <wx/treectrl.h>

namespace {
/// The item data of both trees: a module number or a place.
class VModuleItem : public wxTreeItemData {
public:
    explicit VModuleItem(int value) : mValue(value) {}
    int Value() const { return mValue; }

private:
    int mValue;
};

std::string ModuleName(const VNetNode& node, int module) {
    const VNodeModule* m = const_cast<VNetNode&>(node).GetPossibleModules().Get(module);
    return m ? m->GetName() : std::string();
}
} // namespace

VNodeModuleDlg::VNodeModuleDlg(ui::PropertySheet& sheet, VNodeSheetSession& session)
    : ui::PropertyPage(sheet, kDlgModulePage, VResStr(kResModulePageTitle).GetText()),
      mSession(session), mManager(session.Config().GetNetNode()) {
    Bind(wxEVT_TREE_SEL_CHANGED, &VNodeModuleDlg::EvSelChanged, this,
         ui::WxId(kCtlSupportedModules));
    Bind(wxEVT_TREE_SEL_CHANGED, &VNodeModuleDlg::EvSelChanged, this, ui::WxId(kCtlPluggedModules));
    Bind(wxEVT_SPIN_UP, &VNodeModuleDlg::EvPlugSpin, this, ui::WxId(kCtlPlugSpin));
    Bind(wxEVT_SPIN_DOWN, &VNodeModuleDlg::EvPlugSpin, this, ui::WxId(kCtlPlugSpin));
    Bind(wxEVT_SPIN_UP, &VNodeModuleDlg::EvMoveSpin, this, ui::WxId(kCtlMoveSpin));
    Bind(wxEVT_SPIN_DOWN, &VNodeModuleDlg::EvMoveSpin, this, ui::WxId(kCtlMoveSpin));
}

void VNodeModuleDlg::SetupWindow() {
    SetControlText(kCtlModuleComment, "");
    FillSupported();
    FillPlugged(-1);
}

void VNodeModuleDlg::SetActive() {
    if (!gNodeDeviceChangedForModules || !IsSetUp())
        return;
    mManager.Reload();
    FillSupported();
    FillPlugged(-1);
    gNodeDeviceChangedForModules = false;
}

void VNodeModuleDlg::FillSupported() {
    auto* tree = Control<wxTreeCtrl>(kCtlSupportedModules);
    if (!tree)
        return;
    int keep = SelectedData(kCtlSupportedModules);
    tree->DeleteAllItems();
    wxTreeItemId root = tree->AddRoot("");
    const VNetNode& node = mSession.Config().GetNetNode();
    VPossibleNodeModules& possible = mSession.Config().GetNetNode().GetPossibleModules();
    for (int i = 0; i < possible.GetCount(); ++i) {
        wxTreeItemId item = tree->AppendItem(root, wxString::FromUTF8(ModuleName(node, i)), -1, -1,
                                             new VModuleItem(i));
        if (i == keep)
            tree->SelectItem(item);
    }
}

void VNodeModuleDlg::FillPlugged(int selectPlace) {
    auto* tree = Control<wxTreeCtrl>(kCtlPluggedModules);
    if (!tree)
        return;
    tree->DeleteAllItems();
    wxTreeItemId root = tree->AddRoot("");
    const VSelectedNodeModules& plugged = mManager.GetSelection();
    const VNetNode& node = mSession.Config().GetNetNode();
    for (int place = 0; place < plugged.GetCount(); ++place) {
        wxTreeItemId item =
            tree->AppendItem(root, wxString::FromUTF8(ModuleName(node, plugged.Get(place))), -1, -1,
                             new VModuleItem(place));
        if (place == selectPlace)
            tree->SelectItem(item);
    }
}

int VNodeModuleDlg::SelectedData(int treeId) const {
    auto* tree = Control<wxTreeCtrl>(treeId);
    if (!tree)
        return -1;
    wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk())
        return -1;
    auto* data = dynamic_cast<VModuleItem*>(tree->GetItemData(item));
    return data ? data->Value() : -1;
}

void VNodeModuleDlg::SelectSupported(int module) {
    auto* tree = Control<wxTreeCtrl>(kCtlSupportedModules);
    if (!tree)
        return;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->GetRootItem(), cookie))
        if (static_cast<VModuleItem*>(tree->GetItemData(item))->Value() == module)
            tree->SelectItem(item);
}

void VNodeModuleDlg::SelectPlugged(int place) {
    FillPlugged(place);
    if (place >= 0)
        ShowComment(mManager.GetSelection().Get(place));
}

void VNodeModuleDlg::ShowComment(int module) {
    const VNetNode& node = mSession.Config().GetNetNode();
    std::string eds = mSession.PendingEds().empty() ? node.GetLastEDS() : mSession.PendingEds();
    std::string comment;
    if (module >= 0 && !eds.empty()) {
        VMemIniFile* file = MemIniOpen(EdsFullPath(eds, NodeEdsDirectory()), kMemIniReadOnly);
        if (file)
            comment = VModMgr::GetModuleComment(*file, module);
        MemIniClose(file);
    }
    SetControlText(kCtlModuleComment, comment);
}

void VNodeModuleDlg::EvSelChanged(wxTreeEvent& event) {
    int id = ui::PartId(event.GetId());
    int value = SelectedData(id);
    if (id == kCtlPluggedModules)
        value = value >= 0 ? mManager.GetSelection().Get(value) : -1;
    ShowComment(value);
}

void VNodeModuleDlg::PlugSelected() {
    int module = SelectedData(kCtlSupportedModules);
    if (module < 0)
        return;
    mManager.Plug(module);
    FillPlugged(mManager.GetSelection().GetCount() - 1);
    SetChanged();
}

void VNodeModuleDlg::UnplugSelected() {
    int place = SelectedData(kCtlPluggedModules);
    if (place < 0)
        return;
    mManager.Unplug(place);
    FillPlugged(std::min(place, mManager.GetSelection().GetCount() - 1));
    SetChanged();
}

void VNodeModuleDlg::MoveSelected(bool later) {
    int place = SelectedData(kCtlPluggedModules);
    if (place < 0)
        return;
    int now = later ? mManager.MoveLater(place) : mManager.MoveEarlier(place);
    FillPlugged(now);
    SetChanged();
}

void VNodeModuleDlg::EvPlugSpin(wxSpinEvent& event) {
    // A step to the left (down) plugs, to the right (up) unplugs.
    if (event.GetEventType() == wxEVT_SPIN_DOWN)
        PlugSelected();
    else
        UnplugSelected();
}

void VNodeModuleDlg::EvMoveSpin(wxSpinEvent& event) {
    // A step up moves the module one place later, a step down one place earlier.
    MoveSelected(event.GetEventType() == wxEVT_SPIN_UP);
}

bool VNodeModuleDlg::Apply() {
    if (!IsChanged())
        return ui::PropertyPage::Apply();
    if (mManager.Apply() == 0)
        return false;
    mSession.KeepModules();
    Sheet().CancelToClose();
    return ui::PropertyPage::Apply();
}

void VNodeModuleDlg::Help() {
    ShowDialogHelp(kDlgNodePage, this);
}
