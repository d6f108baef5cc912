#pragma once
// The predefined-set dialog: the names of the new variables and the choices of
// the predefined connection set, applied on OK into the graphic connection
// dialog's own manager.

#include "linking/cnxnedit/predef_set.h"
#include "uikit/help/help_dialog.h"

class VCnxnMgr;
class VNetNode;

/// The dialog (resource 6280) over the set from `from` to `to`.
class VPredefinedSetDlg : public VHelpDialog {
public:
    VPredefinedSetDlg(wxWindow* parent, VNetNode& from, VNetNode& to, VCnxnMgr& links,
                      VPredefinedSetChanges& changes);
    /// Takes the choices, stores prefix and suffix in the from node and applies the set;
    /// a set that cannot be applied is told and changes nothing.
    void CmOk() override;

private:
    VNetNode& mFrom;
    VNetNode& mTo;
    VCnxnMgr& mLinks;
    VPredefinedSetChanges& mChanges;
};

/// Runs the dialog; true after OK.
bool RunPredefinedSetDlg(wxWindow* parent, VNetNode& from, VNetNode& to, VCnxnMgr& links,
                         VPredefinedSetChanges& changes);
