// The grid over a data source under a display: typed cells, edits as a user makes them
// (through the helper and through the real in-cell editor), button cells, the current row
// and rows that come and go.

#include "toolkit/grid/grid.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

enum Col { kName, kKind, kOn, kRun };

/// Rows of a name, a kind, a flag; row 0's name is read-only; "bad" is refused.
class Rows : public grid::GridSource {
public:
    struct Row {
        std::string name, kind, on;
    };
    std::vector<Row> rows;
    int RowCount() const override { return static_cast<int>(rows.size()); }
    std::string CellText(int row, int col) const override {
        const Row& r = rows[static_cast<size_t>(row)];
        return col == kName ? r.name : col == kKind ? r.kind : r.on;
    }
    bool SetCellText(int row, int col, const std::string& text) override {
        if (text == "bad")
            return false;
        Row& r = rows[static_cast<size_t>(row)];
        (col == kName ? r.name : col == kKind ? r.kind : r.on) = text;
        return true;
    }
    bool IsReadOnly(int row, int col) const override { return row == 0 && col == kName; }
};

std::vector<grid::GridColumn> Columns() {
    std::vector<grid::GridColumn> c(4);
    c[kName] = {"Name", grid::CellKind::kText, 100, 5, {}, "", 2453};
    c[kKind] = {"Kind", grid::CellKind::kCombo, 80, 0, {"VAR", "ARRAY", "bad"}, "", 2454};
    c[kOn] = {"On", grid::CellKind::kCheck, 40, 0, {}, "", 2455};
    c[kRun] = {"", grid::CellKind::kButton, 60, 0, {}, "Run", 2456};
    return c;
}

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            source.rows.push_back({"n" + std::to_string(i), "VAR", "0"});
        frame = new wxFrame(nullptr, wxID_ANY, "grid", wxDefaultPosition, wxSize(500, 400));
        g = new grid::Grid(frame, 2451, wxRect(0, 0, 480, 360), &source, Columns());
        g->SetCellChangedHandler([this](int r, int c) { changed.push_back({r, c}); });
        g->SetButtonClickHandler([this](int r, int c) { clicked.push_back({r, c}); });
        g->SetRowChangedHandler([this](int r) { rowsMadeCurrent.push_back(r); });
        frame->Show();
        zeltest::PumpEvents();
    }
    void TearDown() override {
        frame->Destroy();
        zeltest::PumpEvents();
    }

    Rows source;
    wxFrame* frame = nullptr;
    grid::Grid* g = nullptr;
    std::vector<std::pair<int, int>> changed, clicked;
    std::vector<int> rowsMadeCurrent;
};

TEST_F(GridTest, ShowsTheSourceInTypedColumns) {
    EXPECT_EQ(g->GetNumberRows(), 3);
    EXPECT_EQ(g->GetNumberCols(), 4);
    EXPECT_EQ(g->GetColLabelValue(kKind), "Kind");
    EXPECT_EQ(g->ShownText(1, kName), "n1");
    EXPECT_EQ(g->GetCellValue(2, kName), "n2");
    EXPECT_EQ(g->ShownText(1, kRun), "Run");
    EXPECT_EQ(g->ShownText(7, kName), "");
    EXPECT_EQ(g->ColumnOfEditor(2455), kOn);
    EXPECT_EQ(g->ColumnOfEditor(1), -1);
    EXPECT_TRUE(g->IsReadOnly(0, kName));
    EXPECT_FALSE(g->IsReadOnly(1, kName));
    EXPECT_TRUE(g->IsReadOnly(1, kRun));
}

// A column keeps its designed width unless its caption needs more.
TEST_F(GridTest, ColumnsAreNeverNarrowerThanTheirCaptions) {
    std::vector<grid::GridColumn> columns = Columns();
    columns[kName].mCaption = "A caption far wider than its column";
    columns[kName].mWidth = 20;
    auto* narrow = new grid::Grid(frame, 2452, wxRect(0, 0, 480, 360), &source, columns);
    const wxFont font = narrow->GetLabelFont();
    int caption = 0;
    narrow->GetTextExtent(columns[kName].mCaption, &caption, nullptr, nullptr, nullptr, &font);
    EXPECT_GE(narrow->GetColSize(kName), caption + 8);
    EXPECT_EQ(g->GetColSize(kName), 100);
    EXPECT_EQ(g->GetColSize(kRun), 60) << "an empty caption leaves the designed width";
    narrow->Destroy();
}

TEST_F(GridTest, EditsAreCheckedAsTheCellEditorWould) {
    struct Case {
        int row, col;
        const char* text;
        bool taken;
    };
    for (const Case& c :
         {Case{1, kName, "abcde", true}, Case{1, kName, "abcdef", false},
          Case{0, kName, "x", false}, Case{1, kKind, "ARRAY", true},
          Case{1, kKind, "RECORD", false}, Case{1, kKind, "bad", false}, Case{2, kOn, "1", true},
          Case{2, kOn, "yes", false}, Case{1, kRun, "x", false}, Case{3, kName, "x", false},
          Case{-1, kName, "x", false}, Case{1, 9, "x", false}}) {
        changed.clear();
        EXPECT_EQ(g->EditCell(c.row, c.col, c.text), c.taken) << c.row << c.col << c.text;
        EXPECT_EQ(changed.size(), c.taken ? 1u : 0u);
    }
    EXPECT_EQ(source.rows[1].name, "abcde");
    EXPECT_EQ(source.rows[1].kind, "ARRAY");
    EXPECT_EQ(source.rows[2].on, "1");
    EXPECT_TRUE(g->GetTable()->GetValueAsBool(2, kOn));
}

TEST_F(GridTest, TheRealInCellEditorHandsItsTextToTheSource) {
    g->SetFocus();
    g->SetGridCursor(2, kName);
    g->EnableCellEditControl();
    ASSERT_TRUE(g->IsCellEditControlEnabled());
    wxGridCellEditor* editor = g->GetCellEditor(2, kName);
    auto* edit = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    editor->DecRef();
    ASSERT_NE(edit, nullptr);
    edit->SetValue("typed");
    g->DisableCellEditControl();
    EXPECT_EQ(source.rows[2].name, "typed");
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{2, kName}}));
}

TEST_F(GridTest, ButtonCellsReportClicksByMouseAndBlankKey) {
    EXPECT_TRUE(g->ClickCell(1, kRun));
    EXPECT_FALSE(g->ClickCell(1, kName));
    wxGridEvent click(g->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, g, 2, kRun);
    g->GetEventHandler()->ProcessEvent(click);
    g->SetGridCursor(0, kRun);
    wxKeyEvent blank(wxEVT_KEY_DOWN);
    blank.m_keyCode = WXK_SPACE;
    g->GetEventHandler()->ProcessEvent(blank);
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{1, kRun}, {2, kRun}, {0, kRun}}));
}

TEST_F(GridTest, RowsComeAndGoAndTheCurrentRowStaysInside) {
    g->SelectRow(2);
    EXPECT_EQ(g->CurrentRow(), 2);
    EXPECT_EQ(rowsMadeCurrent, std::vector<int>{2});
    for (int i = 3; i < 2000; ++i)
        source.rows.push_back({"m" + std::to_string(i), "VAR", "0"});
    g->RefreshRows();
    EXPECT_EQ(g->GetNumberRows(), 2000);
    EXPECT_EQ(g->ShownText(1999, kName), "m1999");
    g->SelectRow(1500);
    source.rows.resize(10);
    g->RefreshRows();
    EXPECT_EQ(g->GetNumberRows(), 10);
    EXPECT_EQ(g->CurrentRow(), 9);
    source.rows.clear();
    g->RefreshRows();
    EXPECT_EQ(g->GetNumberRows(), 0);
    EXPECT_EQ(g->CurrentRow(), -1);
    g->SelectRow(0); // nothing to select
}

TEST_F(GridTest, RowColoursAndLineSpacing) {
    const int height = g->GetDefaultRowSize();
    g->SetLineSpacing(4);
    g->SetLineSpacing(4);
    EXPECT_EQ(g->GetDefaultRowSize(), height + 4);
    g->SetRowColours(*wxLIGHT_GREY, *wxWHITE);
    EXPECT_EQ(g->GetCellBackgroundColour(0, kName), *wxLIGHT_GREY);
    EXPECT_EQ(g->GetCellBackgroundColour(1, kName), *wxWHITE);
    g->SetRowColours(*wxLIGHT_GREY, *wxLIGHT_GREY);
    EXPECT_EQ(g->GetCellBackgroundColour(1, kName), *wxLIGHT_GREY);
}

} // namespace
