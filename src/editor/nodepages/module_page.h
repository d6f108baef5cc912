#pragma once
// The page "Module" of the node configuration sheet: the modules the device
// supports and, in order, the modules plugged into it. The page edits a working
// copy; Apply expands the plugged modules into the node's objects.

#include "model/modobjects/mod_mgr.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <string>

class VNodeSheetSession;
class wxSpinEvent;
class wxTreeCtrl;
class wxTreeEvent;

/// The module page.
class VNodeModuleDlg : public ui::PropertyPage {
public:
    VNodeModuleDlg(ui::PropertySheet& sheet, VNodeSheetSession& session);

    void SetupWindow() override;
    void SetActive() override;
    bool Apply() override;
    void Help() override;

    /// The up-down steps (also for tests): plug the selected supported module, unplug
    /// the selected plugged one, move the selected plugged one later or earlier.
    void PlugSelected();
    void UnplugSelected();
    void MoveSelected(bool later);
    /// Selects supported module `module` / plugged place `place` (-1: none).
    void SelectSupported(int module);
    void SelectPlugged(int place);
    const VSelectedNodeModules& GetWorkingCopy() const { return mManager.GetSelection(); }

private:
    void FillSupported();
    void FillPlugged(int selectPlace);
    int SelectedData(int treeId) const;
    void ShowComment(int module);
    void EvSelChanged(wxTreeEvent& event);
    void EvPlugSpin(wxSpinEvent& event);
    void EvMoveSpin(wxSpinEvent& event);

    VNodeSheetSession& mSession;
    VModMgr mManager;
};
