#pragma once
// The configuration-manager page of the network-management sheet: whether the
// manager is the NMT master (0x1F80) and, for every other node of the project,
// its slave-assignment entry (0x1F81): guard time, retry factor, guarding and
// start. It edits the manager's device values, which the sheet takes over on OK.

#include "toolkit/ui/ui_sheet.h"

class VNetNode;
class wxListEvent;

class VNodeCOManager : public ui::PropertyPage {
public:
    VNodeCOManager(ui::PropertySheet& sheet, VNetNode& manager);

    void SetupWindow() override;
    void SetActive() override;
    void Help() override;

    /// Fills the boxes and the list from the manager's objects.
    void FillList();

private:
    void MasterClicked();
    void Bit1Clicked();
    void ChangeSelected();
    void ChangeAll();
    void CopyGuarding();
    void Complete();
    VNetNode* SelectedNode() const;
    void ColumnClicked(wxListEvent& event);

    VNetNode& mManager;
    int mSortColumn = 1;
};
