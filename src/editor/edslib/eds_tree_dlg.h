#pragma once
// The EDS library tree: the dialog with which the user picks a node's device
// description. The library directory sits at the root, one branch per vendor and
// under it one per device profile; a branch lists its files with product, version,
// revision and description. The dialog is resizable and keeps its placement. The library's
// summaries come from gEDSDirectory, read once per directory for the whole run; the status
// line names the files left out of it as not readable. Names and texts from the files are
// shown as EdsDisplayText makes them.
//
//   VEDSSelection pick(parent, currentEdsPath, filter);
//   if (pick.Execute() == ui::kIdOk) Use(pick.GetFileName());

#include "model/edsscan/eds_library.h"
#include "res/res_ids.h"
#include "uikit/dialogs/size_dialog.h"
#include "toolkit/ui/ui_ids.h"

#include <string>
#include <vector>

#include <wx/treebase.h>

class wxListCtrl;
class wxListEvent;
class wxTreeCtrl;
class wxTreeEvent;

/// The images of the tree's items, in the order of the strip kBmpEdsTree.
enum EdsTreeImage { kEdsImageLibrary = 0, kEdsImageVendor = 1, kEdsImageProfile = 2 };

/// The library tree dialog.
class VEDSTreeDlg : public VSizeDialog {
public:
    /// `fileName` holds the start file and receives the chosen path on OK.
    VEDSTreeDlg(wxWindow* parent, std::string& fileName, std::string filter);
    ~VEDSTreeDlg() override;

    /// The library directory, with a trailing "/".
    const std::string& GetLibraryDirectory() const { return mDirectory; }
    /// The branches as built (vendor order; see BuildEdsLibraryTree).
    const std::vector<VEdsVendorBranch>& GetBranches() const { return mBranches; }
    /// Selects the vendor branch (profile -1) or one of its profile branches; its files
    /// fill the list. False when there is no such branch.
    bool SelectBranch(int vendor, int profile = -1);
    /// The list: rows, and a cell (columns File, Product, Version, Rev, Descr).
    int GetRowCount() const;
    std::string GetCell(int row, int column) const;
    bool SelectRow(int row);
    /// The selected row, or -1.
    int GetSelectedRow() const;
    std::string GetStatusText() const;
    /// The image (EdsTreeImage) of the root (vendor -1), of a vendor branch (profile -1)
    /// or of a profile branch; -1 when there is no such item.
    int GetItemImage(int vendor = -1, int profile = -1) const;
    /// OK or a double-click: the selected row's path into the result, closing with OK;
    /// nothing without a selected row.
    void Choose();
    /// The browse button: the open dialog on the same result; its OK closes this too.
    void Browse();

    int HelpTopic() const override { return kHelpEdsTree; }
    void CmOk() override { Choose(); }
    /// The tree grows in height, the list in both directions, the status line and the
    /// browse button move down; the list is filled again.
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

private:
    /// The root (vendor -1), a vendor branch (profile -1) or a profile branch.
    wxTreeItemId FindItem(int vendor, int profile) const;
    void RebuildTree();
    void FillList(const std::vector<int>& files);
    void EvSelChanged(wxTreeEvent& event);
    void EvSelChanging(wxTreeEvent& event);

    std::string& mFileName;
    std::string mFilter;
    std::string mDirectory;
    std::vector<VEdsVendorBranch> mBranches;
    std::vector<int> mListed; ///< directory indexes of the rows
    bool mBuilt = false;
};

/// The caller's handle on the library tree dialog.
class VEDSSelection {
public:
    VEDSSelection(wxWindow* parent, std::string startFile, std::string filter);
    /// Runs the dialog modally: ui::kIdOk with the chosen path in GetFileName, or kIdCancel.
    int Execute();
    const std::string& GetFileName() const { return mFileName; }

private:
    wxWindow* mParent;
    std::string mFileName;
    std::string mFilter;
};
