#pragma once
// The group dialog: the name and comment of a group of the network diagram.

#include "diagram/group/groupcfg.h"
#include "res/res_ids.h"

class wxWindow;

/// Modal dialog kDlgGroup of the language resources with the name edit kCtlGroupName (at
/// most 29 characters) and the multi-line comment edit kCtlGroupComment.
class VGroupCfgDlg {
public:
    /// A dialog over the buffer, owned by `parent` (null: the main window).
    VGroupCfgDlg(VGroupCfgDlgTransferBuffer& buffer, wxWindow* parent = nullptr)
        : mBuffer(buffer), mParent(parent) {}

    /// Runs the dialog; on OK the buffer takes the name (29 characters) and the comment
    /// (its lines joined with "\n", none after the last); true then.
    bool Execute();

private:
    VGroupCfgDlgTransferBuffer& mBuffer;
    wxWindow* mParent;
};

/// Makes the group configuration's command 0 show this dialog.
void InstallGroupDialog();
