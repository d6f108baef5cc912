// The group dialog over the ui layer's dialog base.

#include "editor/groupdlg/group_dlg.h"

#include "base/seams/box_services.h"
#include "uikit/help/help_dialog.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

namespace {

/// Gives a dialog that the resources lack its edits and buttons.
void BuildFallbackControls(ui::Dialog& dlg) {
    dlg.SetTitle("Group");
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(&dlg, wxID_ANY, "Name:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(&dlg, ui::WxId(VGroupCfgDlg::kNameId), wxEmptyString, wxDefaultPosition,
                            wxSize(260, -1)),
             0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    top->Add(new wxStaticText(&dlg, wxID_ANY, "Comment:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    top->Add(new wxTextCtrl(&dlg, ui::WxId(VGroupCfgDlg::kCommentId), wxEmptyString,
                            wxDefaultPosition, wxSize(260, 100), wxTE_MULTILINE | wxTE_DONTWRAP),
             0, wxLEFT | wxRIGHT | wxEXPAND, 8);
    ui::AddOkCancelRow(dlg, *top);
    dlg.SetSizerAndFit(top);
}

/// The edit's text with its line ends as "\n" and none after the last line.
std::string CommentLines(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

} // namespace

bool VGroupCfgDlg::Execute() {
    wxWindow* parent = ui::OwnerOrMainWindow(mParent);
    VHelpDialog dlg(parent, kDialogId);
    if (!dlg.Loaded())
        BuildFallbackControls(dlg);
    if (auto* name = dlg.Control<wxTextCtrl>(kNameId))
        name->SetMaxLength(VGroupConfiguration::kMaxName);
    dlg.SetControlText(kNameId, mBuffer.mName.substr(0, VGroupConfiguration::kMaxName));
    dlg.SetControlText(kCommentId, mBuffer.mComment);
    if (dlg.ShowModal() != ui::kIdOk)
        return false;
    mBuffer.mName = dlg.ControlText(kNameId).substr(0, VGroupConfiguration::kMaxName);
    mBuffer.mComment = CommentLines(dlg.ControlText(kCommentId));
    return true;
}

void InstallGroupDialog() {
    GroupConfigurationServices().mGroupDialog = [](VGroupCfgDlgTransferBuffer& buffer) {
        return VGroupCfgDlg(buffer).Execute();
    };
}
