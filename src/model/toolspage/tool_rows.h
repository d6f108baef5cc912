#pragma once
// The five rows of the tools page: a copy of a node's user tools that the
// page's grid edits cell by cell and that reaches the node only when the page
// is applied. Cells are named by the ids of the page's cell controls.
//
//     VToolRows rows;
//     rows.Load(node.GetTools());                 // rows 0.. hold the tools, the rest empty
//     if (rows.SetCellText(1, kCtlToolColName, "Flash")) page.SetChanged();
//     rows.Store(node.GetTools());                // every row with a name, in order

#include "model/node/menu_command.h"
#include "model/node/netnode.h"
#include "res/res_ids.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

/// Rows of the grid: one per tool a node can hold.
constexpr int kToolRowCount = kMaxNodeTools;

/// The rows of the tools page.
class VToolRows {
public:
    /// The tools in list order into rows 0, 1, ... (at most five); the rows after them are
    /// emptied, so no row of an earlier, longer list stays behind.
    void Load(const std::vector<VMenuCommand>& tools);
    /// The tool list becomes every row with a name, in row order (a command without a
    /// name is dropped).
    void Store(std::vector<VMenuCommand>& tools) const;

    /// The text of a cell: the name, the command, "1" or "0" for Wait and Make, "..." for
    /// the browse button; none for a line outside 0..4. Another column id is a fatal
    /// assertion.
    std::optional<std::string> GetCellText(int line, int column) const;
    /// Takes a cell's text: names and commands cut to what a device file keeps, a check
    /// cell checked for any text but "" and "0". True when the row changed; a line outside
    /// 0..4 or a null text changes nothing. Another column id is a fatal assertion.
    bool SetCellText(int line, int column, const char* text);
    /// A program chosen for a row: its command becomes the path (quoted when it holds
    /// blanks); a row without name takes the file's name without directory and extension.
    /// False for a line outside 0..4.
    bool TakeProgram(int line, const std::string& path);

    /// Row `line` (0..4).
    const VMenuCommand& Row(int line) const { return mRows.at(static_cast<size_t>(line)); }

private:
    static bool IsLine(int line) { return line >= 0 && line < kToolRowCount; }

    std::array<VMenuCommand, kToolRowCount> mRows;
};
