#include "frame/options/reserved_id_page.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "linking/netaccess/link_network.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

/// Largest number the identifier cell takes.
constexpr long kReservedIdInputLimit = 2049;
/// Grid columns.
constexpr int kIdColumn = 0;
constexpr int kCommentColumn = 1;

std::function<void(const VDBTGridList&)>& ConflictCheck() {
    static std::function<void(const VDBTGridList&)> s;
    return s;
}

std::function<void(wxWindow*)>& UsedNames() {
    static std::function<void(wxWindow*)> s;
    return s;
}

/// The grid's view of the page's list.
class ReservedIdTable : public wxGridTableBase {
public:
    explicit ReservedIdTable(VDBTListDialog& page) : mPage(page) {}
    int GetNumberRows() override { return kReservedIdRows; }
    int GetNumberCols() override { return 2; }
    wxString GetValue(int row, int col) override {
        return wxString::FromUTF8(mPage.CellText(row, col));
    }
    void SetValue(int row, int col, const wxString& value) override {
        mPage.StoreCell(row, col, value.utf8_string());
    }
    wxString GetColLabelValue(int col) override {
        return wxString::FromUTF8(
            VResStr(col == kIdColumn ? kResReservedIdColumn : kResReservedCommentColumn).GetText());
    }

private:
    VDBTListDialog& mPage;
};

} // namespace

bool IsValidReservedIdInput(std::string_view text) {
    if (text.empty())
        return true;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(c == ' ' || std::isxdigit(u) || c == 'x' || c == 'X'))
            return false;
    }
    std::string s(text);
    const char* begin = s.c_str();
    char* end = nullptr;
    long value = std::strtol(begin, &end, 0);
    if (end == begin)
        return false;
    return value >= 0 && value < kReservedIdInputLimit;
}

void SetReservedIdConflictCheck(std::function<void(const VDBTGridList& list)> check) {
    ConflictCheck() = std::move(check);
}

void SetUsedIdentifierReport(std::function<void(wxWindow* parent)> report) {
    UsedNames() = std::move(report);
}

VDBTListDialog::VDBTListDialog(ui::PropertySheet& sheet) : VOptionPage(sheet, 0, "DBT") {
    mList.ReadDBTIni(LinkProjectDirectory());
    auto* top = new wxBoxSizer(wxVERTICAL);
    mGrid = new grid::Grid(this, ui::WxId(kCtlReservedIdGrid), wxRect(0, 0, 420, 300));
    mGrid->SetTable(new ReservedIdTable(*this), true);
    mGrid->SetRowLabelSize(48);
    mGrid->SetColSize(kIdColumn, 110);
    mGrid->SetColSize(kCommentColumn, 250);
    mGrid->SetDefaultRowSize(23);
    mGrid->SetLabelBackgroundColour(wxColour(192, 192, 192));
    mGrid->SetTabBehaviour(wxGrid::Tab_Wrap);
    mGrid->Bind(wxEVT_GRID_CELL_CHANGING, &VDBTListDialog::EvCellChanging, this);
    top->Add(mGrid, 1, wxEXPAND | wxALL, 4);
    auto* names = new wxButton(this, ui::WxId(kCtlReservedIdNames), "Used &identifiers...");
    names->Bind(wxEVT_BUTTON, &VDBTListDialog::EvUsedNames, this);
    top->Add(names, 0, wxALL, 4);
    SetSizer(top);
}

void VDBTListDialog::SetupWindow() {
    if (wxWindow* names = FindControl(kCtlReservedIdNames))
        names->Enable(static_cast<bool>(UsedNames()));
    SetChanged();
}

std::string VDBTListDialog::CellText(int row, int column) const {
    if (row < 0 || row >= kReservedIdRows)
        return {};
    const sDBTInfo& entry = mList[row];
    if (column == kIdColumn)
        return ReadReservedIdText(entry.mId).IsReserved() ? entry.mId : std::string();
    return entry.mComment;
}

bool VDBTListDialog::StoreCell(int row, int column, const std::string& text) {
    if (row < 0 || row >= kReservedIdRows)
        return false;
    sDBTInfo& entry = mList[row];
    if (column == kIdColumn) {
        std::string id = text.substr(0, kReservedIdChars);
        if (!IsValidReservedIdInput(id)) {
            gMessageBoxOk(0, VResStr(kResReservedIdInvalid));
            return false;
        }
        entry.mId = id;
    } else {
        entry.mComment = text.substr(0, kReservedCommentChars);
    }
    SetChanged();
    return true;
}

void VDBTListDialog::EvCellChanging(wxGridEvent& event) {
    if (event.GetCol() == kIdColumn &&
        !IsValidReservedIdInput(event.GetString().utf8_string().substr(0, kReservedIdChars))) {
        gMessageBoxOk(0, VResStr(kResReservedIdInvalid));
        event.Veto();
    }
}

void VDBTListDialog::EvUsedNames(wxCommandEvent&) {
    if (UsedNames())
        UsedNames()(this);
}

bool VDBTListDialog::Apply() {
    // The recalculation after a conflict reads the reserved identifiers from DBT.INI, so
    // the file takes the new list first.
    if (!mList.WriteDBTIni(LinkProjectDirectory()))
        return false;
    if (ConflictCheck())
        ConflictCheck()(mList);
    return VOptionPage::Apply();
}

void CreateDBTListPage(ui::PropertySheet& sheet) {
    new VDBTListDialog(sheet);
}
