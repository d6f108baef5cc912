#pragma once
// What a grid shows, cell by cell: the columns with their kind of cell (text,
// combo box, check box, button) and the rows of a data source that the pages
// provide. The grid asks the source for every cell when it draws, so a
// source of thousands of rows costs nothing until it is shown.

#include <cstddef>
#include <string>
#include <vector>

namespace grid {

/// The kind of cell of a column.
enum class CellKind {
    kText,   ///< an edit field with a text limit
    kCombo,  ///< a drop-down list of fixed texts
    kCheck,  ///< a check box ("1" checked, "0" not)
    kButton, ///< a push button; a click reports the cell
};

/// One column of a grid.
struct GridColumn {
    std::string mCaption;
    CellKind mKind = CellKind::kText;
    int mWidth = 80;
    size_t mMaxLength = 0;             ///< text cells: longest text (0: no limit)
    std::vector<std::string> mChoices; ///< combo cells: the texts offered, in order
    std::string mButtonLabel;          ///< button cells: the label drawn on every button
    int mEditorId = 0;                 ///< the control id of the column's in-cell editor
};

/// The rows behind a grid.
class GridSource {
public:
    virtual ~GridSource() = default;
    /// Number of rows.
    virtual int RowCount() const = 0;
    /// The text of a cell (check cells "1" or "0"; button cells are not asked).
    virtual std::string CellText(int row, int col) const = 0;
    /// Takes an edited cell's new text; false refuses it (the cell keeps its old text).
    virtual bool SetCellText(int row, int col, const std::string& text) = 0;
    /// True for a cell that cannot be edited.
    virtual bool IsReadOnly(int row, int col) const { return false; }
};

} // namespace grid
