#pragma once
// The PDO link list dialog: the PDO configuration of the whole project as a tree,
// with the buttons that set or clear the PDO mark of one PDO or of all used PDOs and
// the report of the identifiers in use.

#include "editor/pdotree/pdo_tree.h"
#include "uikit/help/help_dialog.h"

#include <vector>

class wxCommandEvent;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

/// The PDO link list (`VPDOList`), dialog 5017.
class VPDOList : public VHelpDialog {
public:
    explicit VPDOList(wxWindow* parent);
    ~VPDOList() override;

    /// Builds the tree anew from the network's nodes.
    void BuildTree();
    wxTreeCtrl* Tree() const { return mTree; }
    /// The rows shown, in tree order.
    const std::vector<VPLRow>& Rows() const { return mRows; }
    /// The row of a tree item (null for none).
    const VPLRow* RowOf(const wxTreeItemId& item) const;
    /// Selects the tree item of row `row`.
    bool SelectRow(size_t row);

private:
    void Mark(bool mark);
    void MarkAll(bool mark);
    void UpdateImages();
    void EvMark(wxCommandEvent& event);
    void EvUnmark(wxCommandEvent& event);
    void EvMarkAll(wxCommandEvent& event);
    void EvUnmarkAll(wxCommandEvent& event);
    void EvIdentifiers(wxCommandEvent& event);

    wxTreeCtrl* mTree = nullptr;
    std::vector<VPLRow> mRows;
    std::vector<wxTreeItemId> mItems;
};

/// Runs the PDO link list modally under `parent`, then rebuilds the connections from the
/// nodes; true when it ended with OK.
bool ShowPDOList(wxWindow* parent);
