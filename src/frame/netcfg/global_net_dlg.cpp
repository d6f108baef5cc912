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

using D = VGlobalNetDlg;

/// Gives a dialog that the resources lack its controls, with the same ids.
void BuildFallbackControls(ui::Dialog& dlg) {
    dlg.SetTitle("Network Settings");
    auto* grid = new wxFlexGridSizer(2, 4, 8);
    auto label = [&](int id, const char* text) {
        grid->Add(new wxStaticText(&dlg, id ? ui::WxId(id) : wxID_ANY, text), 0,
                  wxALIGN_CENTER_VERTICAL);
    };
    auto edit = [&](int id) { grid->Add(new wxTextCtrl(&dlg, ui::WxId(id)), 0, wxEXPAND); };
    label(0, "Bit rate (kbit/s):");
    grid->Add(new wxChoice(&dlg, ui::WxId(D::kBaudrateId)), 0, wxEXPAND);
    label(0, "Network number:");
    edit(D::kNetNumberId);
    label(0, "Network name:");
    edit(D::kNameId);
    grid->Add(new wxCheckBox(&dlg, ui::WxId(D::kSyncId), "SYNC timing"));
    label(D::kFirstSyncLabelId, "");
    label(D::kFirstSyncLabelId + 1, "Communication cycle period (us):");
    edit(D::kComCycleId);
    label(D::kFirstSyncLabelId + 2, "Synchronous window length (us):");
    edit(D::kSyncWindowId);
    label(D::kOwnNodeLabelId, "Node-ID");
    edit(D::kOwnNodeId);
    label(D::kLastSyncLabelId, "Master node:");
    grid->Add(new wxChoice(&dlg, ui::WxId(D::kMasterId)), 0, wxEXPAND);
    grid->Add(new wxCheckBox(&dlg, ui::WxId(D::kConfigManagerId), "Configuration manager"));
    label(0, "");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxALL | wxEXPAND, 8);
    top->Add(new wxTextCtrl(&dlg, ui::WxId(D::kCommentId), wxEmptyString, wxDefaultPosition,
                            wxSize(320, 80), wxTE_MULTILINE | wxTE_DONTWRAP),
             1, wxALL | wxEXPAND, 8);
    ui::AddOkCancelRow(dlg, *top);
    dlg.SetSizerAndFit(top);
}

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
    const bool on = dlg.ControlChecked(D::kSyncId);
    for (int id : {D::kComCycleId, D::kSyncWindowId})
        if (wxWindow* w = dlg.FindControl(id))
            w->Enable(on);
    for (int id = D::kFirstSyncLabelId; id <= D::kLastSyncLabelId; ++id)
        if (wxWindow* w = dlg.FindControl(id); w && id != D::kLastSyncLabelId)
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
    e.baudrate = SelectedText(dlg, D::kBaudrateId);
    e.netNumber = dlg.ControlText(D::kNetNumberId);
    e.sync = dlg.ControlChecked(D::kSyncId);
    e.comCycle = dlg.ControlText(D::kComCycleId);
    e.syncWindow = dlg.ControlText(D::kSyncWindowId);
    e.ownNodeId = dlg.ControlText(D::kOwnNodeId);
    e.master = SelectedText(dlg, D::kMasterId);
    e.configManager = dlg.ControlChecked(D::kConfigManagerId);
    e.name = dlg.ControlText(D::kNameId).substr(0, 243);
    e.comment = CommentOfDisplay(dlg.ControlText(D::kCommentId));
    return e;
}

} // namespace

bool VGlobalNetDlg::Execute() {
    wxWindow* parent = ui::OwnerOrMainWindow(mParent);
    ui::Dialog dlg(parent, kDialogId);
    if (!dlg.Loaded())
        BuildFallbackControls(dlg);

    const VNetSettingsEntry held = EntryOfSettings(mConfig);
    FillChoice(dlg, kBaudrateId, FillBaudrateList(mConfig.GetBaudrate()));
    FillChoice(dlg, kMasterId, FillMasterList(mConfig.GetMasterNodeId()));
    dlg.SetControlText(kNetNumberId, held.netNumber);
    dlg.SetControlText(kComCycleId, held.comCycle);
    dlg.SetControlText(kSyncWindowId, held.syncWindow);
    dlg.SetControlText(kOwnNodeId, held.ownNodeId);
    dlg.SetControlText(kNameId, held.name);
    dlg.SetControlChecked(kSyncId, held.sync);
    dlg.SetControlChecked(kConfigManagerId, held.configManager);
    dlg.SetControlText(kCommentId, CommentForDisplay(held.comment));
    dlg.SetControlText(kOwnNodeLabelId,
                       (IsNodeEdition() ? UsrGetAppNameNode() : UsrGetAppNamePro()) + " Node-ID");
    if (auto* name = dlg.Control<wxTextCtrl>(kNameId))
        name->SetMaxLength(243);
    // The own node id takes only the characters of a node id.
    if (wxWindow* own = dlg.FindControl(kOwnNodeId))
        own->SetValidator(VFilterValidator(VNodeRangeRule::Filter()));
    EnableSyncFields(dlg);

    VNetSettingsEntry entry;
    dlg.Bind(
        wxEVT_CHECKBOX, [&](wxCommandEvent&) { EnableSyncFields(dlg); }, ui::WxId(kSyncId));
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
