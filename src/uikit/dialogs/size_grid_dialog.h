#pragma once
// The resizable dialog around one grid that fills it: the grid keeps its
// distances to the dialog's edges at every size.

#include "uikit/dialogs/size_dialog.h"

namespace grid {
class Grid;
}

/// A resizable dialog with one grid control (created by the derived dialog).
class VSizeGridDialog : public VSizeDialog {
public:
    VSizeGridDialog(wxWindow* parent, int resourceId, grid::Grid* grid = nullptr,
                    void* module = nullptr);

    /// The grid (the derived dialog creates it and hands it over).
    void SetGrid(grid::Grid* grid) { mGrid = grid; }
    grid::Grid* GetGrid() const { return mGrid; }
    int GetWidthMargin() const { return mWidthMargin; }
    int GetHeightMargin() const { return mHeightMargin; }

    void EvSize(wxSizeEvent& event) override;

protected:
    void SetupWindow() override;

private:
    grid::Grid* mGrid;
    int mWidthMargin = 0;
    int mHeightMargin = 0;
    bool mMarginsTaken = false;
};
