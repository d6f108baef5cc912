#pragma once
// The page "Menu" of the node configuration sheet: the node's user tools in a
// grid of five rows (name, command line, Wait and, in the project edition,
// Make) with a button that picks the program of the current row. The page
// edits a copy (VToolRows); Apply writes it into the node.
//
//     new VMenuCfgDlg(sheet, config, &deviceChangedForTools);   // third page of the sheet
//     RunToolsPageAlone(config);                                // the page in a sheet of its own

#include "model/toolspage/tool_rows.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_sheet.h"

#include <memory>

class VNodeConfiguration;
class VTGButton;
class wxCommandEvent;
namespace grid {
class Grid;
}

/// Grid set-up: height of a line and the extra pixels between lines.
constexpr int kToolLineHeight = 23;
constexpr int kToolLineSpacing = 4;

/// The tools page of a node configuration.
class VMenuCfgDlg : public ui::PropertyPage {
public:
    /// The page as the last page of `sheet`. `deviceChanged` (may be null) is the flag the
    /// node page sets after loading a new device description: the page then takes the
    /// node's tools again when it becomes active and clears the flag.
    VMenuCfgDlg(ui::PropertySheet& sheet, VNodeConfiguration& config,
                bool* deviceChanged = nullptr);
    ~VMenuCfgDlg() override;

    void SetupWindow() override;
    void SetActive() override;
    bool KillActive() override;
    bool Apply() override;
    void Help() override;

    /// The rows as the grid shows them: the node's tools into the rows, and back.
    void LoadToolRows();
    void StoreToolRows();
    /// The file dialog for the current row's program; on OK the row takes it.
    void BrowseToolProgram();

    VToolRows& Rows() { return mRows; }
    grid::Grid* Grid() const { return mGrid; }
    VTGButton* BrowseButton() const { return mBrowse; }

private:
    class Source;
    void CmBrowse(wxCommandEvent& event);
    /// Ends an edit in progress in the grid, so that its text reaches the rows.
    void CommitCellEdit();

    VNodeConfiguration& mConfig;
    bool* mDeviceChanged;
    VToolRows mRows;
    std::unique_ptr<Source> mSource;
    grid::Grid* mGrid = nullptr;
    VTGButton* mBrowse = nullptr;
};

/// The page alone in a "Node Configuration" sheet (for checks of the page by itself); true
/// when the sheet closed with OK.
bool RunToolsPageAlone(VNodeConfiguration& config, wxWindow* parent = nullptr);
