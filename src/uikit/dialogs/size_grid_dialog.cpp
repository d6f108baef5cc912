#include "uikit/dialogs/size_grid_dialog.h"

#include "toolkit/grid/grid.h"

VSizeGridDialog::VSizeGridDialog(wxWindow* parent, int resourceId, grid::Grid* grid, void* module)
    : VSizeDialog(parent, resourceId, module), mGrid(grid) {}

void VSizeGridDialog::SetupWindow() {
    VSizeDialog::SetupWindow();
    if (mGrid && !mMarginsTaken) {
        mWidthMargin = GetInitialRect().width - mGrid->GetSize().x;
        mHeightMargin = GetInitialRect().height - mGrid->GetSize().y;
        mMarginsTaken = true;
    }
}

void VSizeGridDialog::EvSize(wxSizeEvent& event) {
    VSizeDialog::EvSize(event);
    if (mGrid && mMarginsTaken) {
        wxSize size = GetSize();
        mGrid->SetSize(size.x - mWidthMargin, size.y - mHeightMargin);
        Refresh();
    }
}
