#pragma once
// The reserved-identifier page of the project options: the CAN identifiers of
// DBT.INI in the project directory that the PDO allocation never hands out, each
// with a comment, edited in a two-column grid and written back on Apply.

#include "frame/options/option_page.h"
#include "res/res_ids.h"

#include "linking/cobid/dbt_file.h"

#include <functional>
#include <string>
#include <string_view>

class wxCommandEvent;
class wxGridEvent;
class wxWindow;
namespace grid {
class Grid;
}

/// Rows the page edits, longest identifier and comment texts.
constexpr int kReservedIdRows = kMaxDBTEntries;
constexpr size_t kReservedIdChars = 20;
constexpr size_t kReservedCommentChars = 238;

/// The identifier cell's check: empty, or blanks, digits, hexadecimal letters and x
/// that read as a number ("%i") below 2049.
bool IsValidReservedIdInput(std::string_view text);

/// Installs what checks the nodes' PDOs against the list once it is written (reports
/// the conflicts and recalculates; the PDO linking does). None: nothing is checked.
void SetReservedIdConflictCheck(std::function<void(const VDBTGridList& list)> check);
/// Installs the report of the identifiers the project uses (button 2730); none: the
/// button is disabled.
void SetUsedIdentifierReport(std::function<void(wxWindow* parent)> report);

/// The reserved-identifier page (`VDBTListDialog`).
class VDBTListDialog : public VOptionPage {
public:
    /// Reads DBT.INI of the project directory into the page's list.
    explicit VDBTListDialog(ui::PropertySheet& sheet);

    void SetupWindow() override;
    /// DBT.INI is written, then the conflict check runs; refuses when it cannot be written.
    bool Apply() override;

    /// What cell (row, column) shows: the identifier only when it reserves one.
    std::string CellText(int row, int column) const;
    /// Stores an edited cell as the user's edit ends; an invalid identifier shows message
    /// 3902 and is refused (false).
    bool StoreCell(int row, int column, const std::string& text);

    const VDBTGridList& List() const { return mList; }
    grid::Grid* Grid() const { return mGrid; }

private:
    void EvCellChanging(wxGridEvent& event);
    void EvUsedNames(wxCommandEvent& event);

    VDBTGridList mList;
    grid::Grid* mGrid = nullptr;
};

/// Adds the page as the next page of the sheet (the project options' third).
void CreateDBTListPage(ui::PropertySheet& sheet);
