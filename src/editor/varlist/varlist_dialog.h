#pragma once
// The variable-list editor of a node: its objects and sub-objects as rows of a
// grid with in-cell editors, adding (new or like the selected row), deleting,
// the only-mappable choice and the tool-report filter. It works on a copy
// (VVarListEdit): OK and Apply check the list and write it into the node,
// Cancel leaves the node as it was.
//
//     EditNodeVarList(node, 0, hooks);   // from the node's context menu

#include "linking/varlist/varlist_edit.h"
#include "res/res_ids.h"
#include "uikit/dialogs/size_grid_dialog.h"
#include "uikit/help/help_dialog.h"
#include "toolkit/ui/ui_validator.h"

#include <functional>
#include <memory>
#include <string>

namespace grid {
class Grid;
}

/// A hexadecimal field: empty, or one hexadecimal number (leading blanks allowed, no "0x")
/// followed by nothing but blanks, at least `low` and at most `high`. A text that is no such
/// number is refused with text 3614, a number outside the range with text 3619.
class VHexValidator : public ui::FieldValidator {
public:
    explicit VHexValidator(unsigned long low = 0, unsigned long high = kMaxObjectIndex);
    VHexValidator(const VHexValidator& other) = default;
    wxObject* Clone() const override { return new VHexValidator(*this); }

    bool IsValid(const std::string& text) const override;
    void Error() override;

private:
    unsigned long mLow;
    unsigned long mHigh;
};

/// The address of a new object (both texts hexadecimal; an empty sub-index: none).
struct VAddVarTransfer {
    std::string mIndex;
    std::string mSubIndex;
};

/// Asks for a new object's address: index 1..FFFF, sub-index 0..FF or empty.
class VAddVarDlg : public VHelpDialog {
public:
    VAddVarDlg(wxWindow* parent, VAddVarTransfer& transfer);
    /// OK (1) with the texts in the record, or Cancel (2).
    int ShowModal() override;

private:
    VAddVarTransfer& mTransfer;
};

/// The editor dialog.
class VEditVarListDlg : public VSizeGridDialog {
public:
    /// `mode`: 0 no filter; 1, 2 or 4 the filter preset to that category; any other value
    /// the filter available without a condition.
    VEditVarListDlg(wxWindow* parent, VNetNode& node, int mode);
    ~VEditVarListDlg() override;

    VVarListEdit& Edit() { return *mEdit; }
    grid::Grid* Grid() const { return GetGrid(); }

    /// Builds the rows again from the only-mappable choice and the filter.
    void RefillList();
    /// The checks, then the edits into the node; false (message shown) when a check failed.
    bool TakeEdits();

    void CmOk() override;
    void ResizeControls(const wxPoint& verticalMove, const wxPoint& sizeChange) override;

private:
    class Source;
    void CmDelete(wxCommandEvent& event);
    void CmAddLike(wxCommandEvent& event);
    void CmAddNew(wxCommandEvent& event);
    void CmApply(wxCommandEvent& event);
    void EvOnlyMappable(wxCommandEvent& event);
    void EvFilter(wxCommandEvent& event);
    void AddEntry(int templateRow);
    void CommitCellEdit();

    VNetNode& mNode;
    std::unique_ptr<VVarListEdit> mEdit;
    std::unique_ptr<Source> mSource;
    bool mFilterAvailable;

    wxDECLARE_EVENT_TABLE();
};

/// What the editor needs of the rest of the program (each may be empty).
struct VVarListHooks {
    std::function<bool()> mSaveProject;      ///< before the editor, with save-before-editing
    std::function<void()> mReloadProject;    ///< after Cancel, with save-before-editing
    std::function<void()> mCheckConnections; ///< after the editor, unless the reload ran
};

/// Opens the editor on the node under the network window and runs it; on OK the network
/// variables are packed again (with Ctrl and Shift held the process image is listed).
/// Returns the button that ended it (1 OK, 2 Cancel).
int EditNodeVarList(VNetNode& node, int mode, const VVarListHooks& hooks = {});
