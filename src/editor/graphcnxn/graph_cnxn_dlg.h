#pragma once
// The graphic connection dialog between two nodes: their objects side by side
// with a line for every link, drawn, edited and deleted with the mouse,
// network variables made as counterparts or as linked pairs, the predefined
// connection set either way and the removal of network variables without
// links. It works on its own manager; RunGraphCnxnDlg hands the links
// back to the program's manager on OK and recalculates, and puts everything
// back as it was on Cancel.
//
//     RunGraphCnxnDlg(GetNetworkWindow(), sourceNode, targetNode);

#include "editor/graphcnxn/graph_diagram.h"
#include "uikit/dialogs/size_dialog.h"

class VNetNode;

/// The dialog (resource 3070).
class VGraphCnxnDlg : public VSizeDialog {
public:
    VGraphCnxnDlg(wxWindow* parent, VGraphCnxnTransfer& transfer);

    VODListBox* Diagram() const { return mListBox; }
    /// The checks of the links, then OK; a link that cannot be made or a receiving object
    /// fed twice is told and keeps the dialog open.
    void CmOk() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

private:
    void EvFilter(wxCommandEvent& event);
    void EvButton(wxCommandEvent& event);

    VGraphCnxnTransfer& mTransfer;
    VODListBox* mListBox = nullptr;

    wxDECLARE_EVENT_TABLE();
};

/// Runs the dialog between the two nodes until a recalculation after OK reports nothing:
/// on OK the links of both nodes in the program's manager are replaced by the dialog's, the
/// nodes arrange their network variables and the PDOs are recalculated (1); on Cancel the
/// links, PDO marks and objects are as before the dialog (0).
int RunGraphCnxnDlg(wxWindow* parent, VNetNode& first, VNetNode& second);

/// Serves the node box's graphic connection (drag-connect and the menu's Connect
/// graphically) with the dialog, and its PDO assignment with the assignment dialog and the
/// recalculation after it.
void InstallConnectionDialogs();
/// Empties those services again (tests).
void UninstallConnectionDialogs();
