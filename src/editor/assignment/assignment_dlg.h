#pragma once
// The PDO assignment dialog of one node: a grid line for every link of the
// node and for every linkable object without one, with the partner node and
// object typed or chosen in the line. Changes go into the program's manager at
// once; Cancel puts the links and PDO marks back as they were.
//
//     RunAssignmentDlg(GetNetworkWindow(), node);   // from the node's menu

#include "linking/cnxn/cnxn.h"
#include "uikit/dialogs/size_grid_dialog.h"

#include <memory>
#include <string>
#include <vector>

class VCnxnMgr;
class VNetNode;

/// The grid columns.
enum VAssignColumn : int {
    kAssignOwn = 0,
    kAssignDirection,
    kAssignPartnerId,
    kAssignPartnerName,
    kAssignPartnerObject,
    kAssignEdit,
    kAssignColumnCount
};

/// The lines of the dialog over a node and a manager, free of the display.
class VAssignmentLines {
public:
    VAssignmentLines(VNetNode& node, VCnxnMgr& mgr) : mNode(node), mMgr(mgr) {}
    /// Builds the lines from the node's links and its objects without partner.
    void Fill();
    int Count() const { return static_cast<int>(mLines.size()); }
    VGridLine* At(int line) const;
    std::string CellText(int line, int column) const;
    /// Takes an edited partner cell; false when nothing changed.
    bool SetCellText(int line, int column, const std::string& text);
    /// Deletes the line's link (asks first when its PDOs are assigned); false when none.
    bool DeleteLink(int line);
    /// Inserts a line after `line` for the same object; false (told) for a receiving object.
    bool InsertLine(int line);
    /// Runs the connection line dialog on the line and takes its result.
    void EditLine(wxWindow* parent, int line);
    /// The checks of OK; the text to tell, empty when OK may close.
    std::string Check() const;

private:
    void RemoveLinkOf(VGridLine& line, bool release);
    VNetNode& mNode;
    VCnxnMgr& mMgr;
    std::vector<std::unique_ptr<VGridLine>> mLines;
};

/// The dialog (resource 3040).
class VAssignmentDlg : public VSizeGridDialog {
public:
    VAssignmentDlg(wxWindow* parent, VNetNode& node, VCnxnMgr& mgr);
    ~VAssignmentDlg() override;

    VAssignmentLines& Lines() { return mLines; }
    void CmOk() override;
    void OptionsChanged() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

private:
    class Source;
    void CmDelete(wxCommandEvent& event);
    void CmInsert(wxCommandEvent& event);
    void CmEdit(wxCommandEvent& event);
    void Refill();

    VAssignmentLines mLines;
    std::unique_ptr<Source> mSource;

    wxDECLARE_EVENT_TABLE();
};

/// Runs the dialog on the node over the program's manager; Cancel puts the manager's
/// links and the PDO marks back. The button that ended it.
int RunAssignmentDlg(wxWindow* parent, VNetNode& node);
