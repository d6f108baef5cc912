// The group dialog over the ui layer's dialog base.

#include "editor/groupdlg/group_dlg.h"

#include "base/seams/box_services.h"
#include "uikit/help/help_dialog.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

namespace {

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
    VHelpDialog dlg(parent, kDlgGroup);
    if (auto* name = dlg.Control<wxTextCtrl>(kCtlGroupName))
        name->SetMaxLength(VGroupConfiguration::kMaxName);
    dlg.SetControlText(kCtlGroupName, mBuffer.mName.substr(0, VGroupConfiguration::kMaxName));
    dlg.SetControlText(kCtlGroupComment, mBuffer.mComment);
    if (dlg.ShowModal() != ui::kIdOk)
        return false;
    mBuffer.mName = dlg.ControlText(kCtlGroupName).substr(0, VGroupConfiguration::kMaxName);
    mBuffer.mComment = CommentLines(dlg.ControlText(kCtlGroupComment));
    return true;
}

void InstallGroupDialog() {
    GroupConfigurationServices().mGroupDialog = [](VGroupCfgDlgTransferBuffer& buffer) {
        return VGroupCfgDlg(buffer).Execute();
    };
}
