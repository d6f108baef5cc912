#pragma once
// The grid control of the grid dialogs (over the toolkit's grid) and the
// button that can stand in one of its cells. A grid either holds its own cells
// (rows x cols) or shows a GridSource through typed columns (text, combo,
// check box and button cells) and reports edits, button clicks and the current
// row to its owner.
//
//     grid::Grid g(dialog, 2451, rect, &rows, columns);
//     g.SetCellChangedHandler([&](int row, int col) { ... });
//     g.Refresh();                     // after rows were added or removed

#include "toolkit/grid/grid_source.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/grid.h>

namespace grid {

/// A grid of cells; other windows (such as a GButton) can be laid over cells.
class Grid : public wxGrid {
public:
    /// A grid child of `parent` at `rect` with `rows` x `cols` cells.
    Grid(wxWindow* parent, int id, const wxRect& rect, int rows = 0, int cols = 0);
    /// A grid child of `parent` at `rect` showing `source` (not owned) in `columns`.
    Grid(wxWindow* parent, int id, const wxRect& rect, GridSource* source,
         std::vector<GridColumn> columns);
    ~Grid() override;

    // --- a grid over a source
    /// The columns (empty for a grid that holds its own cells).
    const std::vector<GridColumn>& Columns() const { return mColumns; }
    /// The column whose in-cell editor has that control id, or -1.
    int ColumnOfEditor(int editorId) const;
    /// Takes the source's row count again (rows added or removed), keeps the current row
    /// inside the rows and redraws.
    void RefreshRows();
    /// The row of the cell cursor, -1 when there are no rows.
    int CurrentRow() const;
    /// Makes `row` current (kept inside the rows) and scrolls it into view.
    void SelectRow(int row);
    /// Sets the colour of both the even and the odd rows.
    void SetRowColours(const wxColour& even, const wxColour& odd);
    /// Extra pixels between rows.
    void SetLineSpacing(int pixels);

    /// Runs after the source took an edited cell.
    void SetCellChangedHandler(std::function<void(int row, int col)> handler);
    /// Runs when a button cell is clicked (mouse or blank key).
    void SetButtonClickHandler(std::function<void(int row, int col)> handler);
    /// Runs when another row becomes current.
    void SetRowChangedHandler(std::function<void(int row)> handler);

    /// Edits a cell as a user would with its in-cell editor: refused (false) for a read-only
    /// cell, a button cell, a cell outside the rows, a text above the column's limit, a
    /// combo text that is not offered, a check text other than "1" and "0", and when the
    /// source refuses it. Otherwise the source takes it and the changed handler runs.
    bool EditCell(int row, int col, const std::string& text);
    /// Clicks a button cell as a user would; false when it is not one.
    bool ClickCell(int row, int col);
    /// The text the cell shows ("" outside the rows; a button cell shows its label).
    std::string ShownText(int row, int col) const;

    /// Lays `window` over cell (row, col); it moves with the cell from now on.
    void PlaceCellWindow(int row, int col, wxWindow* window);
    /// Puts every placed window back onto its cell (after scrolling or sizing).
    void PlaceCellWindows();

private:
    class Table;
    struct Placed {
        int row;
        int col;
        wxWindow* window;
    };
    void BindCommon();
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnCellClick(wxGridEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnKey(wxKeyEvent& event);
    /// The source took a cell (from the editor or EditCell).
    void CellTaken(int row, int col);
    bool IsButtonCell(int row, int col) const;

    std::vector<Placed> mPlaced;
    std::vector<GridColumn> mColumns;
    GridSource* mSource = nullptr;
    Table* mTable = nullptr; ///< owned by the toolkit's grid
    int mShownRows = 0;
    int mLineSpacing = 0;
    std::function<void(int, int)> mCellChanged;
    std::function<void(int, int)> mButtonClick;
    std::function<void(int)> mRowChanged;
};

/// A push button drawn by the grid layer, so that its mouse and key handling
/// can be extended: derived buttons override the button-up and character steps.
class GButton : public wxControl {
public:
    GButton() = default;
    GButton(wxWindow* parent, int id, const wxString& label);
    /// Creates the window (two-step construction).
    bool Create(wxWindow* parent, int id, const wxString& label);

    /// True between a left press on the button and the release.
    bool IsPressed() const { return mPressed; }

protected:
    /// The release of the left button; the base releases the mouse and redraws.
    virtual void EvLButtonUp(wxMouseEvent& event);
    /// A character typed while the button has the focus; the base does nothing.
    virtual void EvChar(wxKeyEvent& event);

    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool mPressed = false;
};

} // namespace grid
