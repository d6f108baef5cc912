#include "frame/netcfg/global_net_dlg.h"

#include "base/edition/edition.h"
#include "base/gconfig/global_net_config.h"
#include "base/seams/msgbox.h"
#include "model/netcfg/net_settings.h"
#include "uikit/util/filter_validator.h"
#include "toolkit/util/validators.h"
#include "libs/branding/branding.h"
#include "online/access/co_master.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

namespace {

void FillChoice(ui::Dialog& dlg, int id, const VComboList& list) {
    auto* choice = dlg.Control<wxItemContainer>(id);
    if (!choice)
        return;
    choice->Clear();
    for (const std::string& text : list.texts)
        choice->Append(wxString::FromUTF8(text));
    if (list.selection >= 0)
        choice->SetSelection(list.selection);
}

std::string SelectedText(ui::Dialog& dlg, int id) {
    auto* choice = dlg.Control<wxItemContainer>(id);
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return std::string();
    return choice->GetString(choice->GetSelection()).utf8_string();
}

/// The SYNC timing fields are usable exactly while SYNC is on.
void EnableSyncFields(ui::Dialog& dlg) {
    const bool on = dlg.ControlChecked(kCtlNetSync);
    for (int id : {kCtlNetComCycle, kCtlNetSyncWindow})
        if (wxWindow* w = dlg.FindControl(id))
            w->Enable(on);
    for (int id = kCtlNetSyncLabelFirst; id <= kCtlNetSyncLabelLast; ++id)
        if (wxWindow* w = dlg.FindControl(id); w && id != kCtlNetSyncLabelLast)
            w->Enable(on);
}

/// The comment as the user sees it: one line per stored "\n".
std::string CommentForDisplay(const std::string& comment) {
    std::string out;
    for (char c : comment)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

/// The comment edit's lines joined with "\n" (empty lines kept).
std::string CommentOfDisplay(const std::string& shown) {
    std::string out;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r')
            continue;
        out += shown[i];
    }
    return out;
}

VNetSettingsEntry ReadEntry(ui::Dialog& dlg) {
    VNetSettingsEntry e;
    e.baudrate = SelectedText(dlg, kCtlNetBaudrate);
    e.netNumber = dlg.ControlText(kCtlNetNumber);
    e.sync = dlg.ControlChecked(kCtlNetSync);
    e.comCycle = dlg.ControlText(kCtlNetComCycle);
    e.syncWindow = dlg.ControlText(kCtlNetSyncWindow);
    e.ownNodeId = dlg.ControlText(kCtlNetOwnNodeId);
    e.master = SelectedText(dlg, kCtlNetMaster);
    e.configManager = dlg.ControlChecked(kCtlNetConfigManager);
    e.name = dlg.ControlText(kCtlNetName).substr(0, 243);
    e.comment = CommentOfDisplay(dlg.ControlText(kCtlNetComment));
    return e;
}

} // namespace

bool VGlobalNetDlg::Execute() {
    wxWindow* parent = ui::OwnerOrMainWindow(mParent);
    ui::Dialog dlg(parent, kDlgNetworkSettings);
    const VNetSettingsEntry held = EntryOfSettings(mConfig);
    FillChoice(dlg, kCtlNetBaudrate, FillBaudrateList(mConfig.GetBaudrate()));
    FillChoice(dlg, kCtlNetMaster, FillMasterList(mConfig.GetMasterNodeId()));
    dlg.SetControlText(kCtlNetNumber, held.netNumber);
    dlg.SetControlText(kCtlNetComCycle, held.comCycle);
    dlg.SetControlText(kCtlNetSyncWindow, held.syncWindow);
    dlg.SetControlText(kCtlNetOwnNodeId, held.ownNodeId);
    dlg.SetControlText(kCtlNetName, held.name);
    dlg.SetControlChecked(kCtlNetSync, held.sync);
    dlg.SetControlChecked(kCtlNetConfigManager, held.configManager);
    dlg.SetControlText(kCtlNetComment, CommentForDisplay(held.comment));
    dlg.SetControlText(kCtlNetOwnNodeLabel,
                       (IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro()) + " Node-ID");
    if (auto* name = dlg.Control<wxTextCtrl>(kCtlNetName))
        name->SetMaxLength(243);
    // The own node id takes only the characters of a node id.
    if (wxWindow* own = dlg.FindControl(kCtlNetOwnNodeId))
        own->SetValidator(VFilterValidator(VNodeRangeRule::Filter()));
    EnableSyncFields(dlg);

    VNetSettingsEntry entry;
    dlg.Bind(
        wxEVT_CHECKBOX, [&](wxCommandEvent&) { EnableSyncFields(dlg); }, ui::WxId(kCtlNetSync));
    dlg.Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent&) {
            entry = ReadEntry(dlg);
            if (auto problem = CheckNetSettings(entry)) {
                MessageBoxStr(0, *problem, msgbox::kMbOk | msgbox::kMbIconExclamation);
                return; // the dialog stays open
            }
            dlg.EndDialogWith(ui::kIdOk);
        },
        ui::WxId(ui::kIdOk));
    if (dlg.ShowModal() != ui::kIdOk)
        return false;
    if (ApplyNetSettings(entry, mConfig) && GetCanAccess()->IsOnline())
        GetCanAccess()->Disconnect();
    return true;
}
