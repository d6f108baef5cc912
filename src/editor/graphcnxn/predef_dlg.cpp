#include "editor/graphcnxn/predef_dlg.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pch.h"

VPredefinedSetDlg::VPredefinedSetDlg(wxWindow* parent, VNetNode& from, VNetNode& to,
                                     VCnxnMgr& links, VPredefinedSetChanges& changes)
    : VHelpDialog(parent, kDlgPredefinedSet), mFrom(from), mTo(to), mLinks(links),
      mChanges(changes) {
    for (int id : {kCtlPredefPrefix, kCtlPredefSuffix})
        if (auto* edit = Control<wxTextCtrl>(id))
            edit->SetMaxLength(100);
    const VPredefinedSetOptions defaults;
    SetControlText(kCtlPredefPrefix, DefaultPredefinedPrefix(from));
    SetControlText(kCtlPredefSuffix, from.GetNetVarSuffix());
    SetControlChecked(kCtlPredefAllPdos, defaults.allPdos);
    SetControlChecked(kCtlPredefMark, defaults.markAssigned);
    SetControlChecked(kCtlPredefRemoveUnlinked, defaults.removeUnlinked);
    SetControlChecked(kCtlPredefFallBack, defaults.fallBack);
}

void VPredefinedSetDlg::CmOk() {
    VPredefinedSetOptions options;
    options.prefix = ControlText(kCtlPredefPrefix);
    options.suffix = ControlText(kCtlPredefSuffix);
    options.allPdos = ControlChecked(kCtlPredefAllPdos);
    options.markAssigned = ControlChecked(kCtlPredefMark);
    options.removeUnlinked = ControlChecked(kCtlPredefRemoveUnlinked);
    options.fallBack = ControlChecked(kCtlPredefFallBack);
    mFrom.SetNetVarPrefix(options.prefix);
    mFrom.SetNetVarSuffix(options.suffix);
    switch (ApplyPredefinedSet(mFrom, mTo, mLinks, gCnxnMgr, options, mChanges)) {
    case VPredefinedSetResult::kApplied:
        break;
    case VPredefinedSetResult::kNoPdoCounts:
        gMessageBoxOk(0, VResStr(kResPredefNoCounts).GetText());
        break;
    case VPredefinedSetResult::kLinkedToThirdNode:
        gMessageBoxOk(0, VResStr(kResPredefThirdNode).GetText());
        break;
    case VPredefinedSetResult::kNoNodeId:
        gMessageBoxOk(0, VResStr(kResPredefNoNodeId).GetText());
        break;
    }
    VHelpDialog::CmOk();
}

bool RunPredefinedSetDlg(wxWindow* parent, VNetNode& from, VNetNode& to, VCnxnMgr& links,
                         VPredefinedSetChanges& changes) {
    VPredefinedSetDlg dialog(parent, from, to, links, changes);
    return dialog.ShowModal() == ui::kIdOk;
}
