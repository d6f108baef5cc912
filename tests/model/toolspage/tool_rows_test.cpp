// The five rows of the tools page without a display: loading clears what a longer list
// left, storing keeps only named rows, cell texts and the changed answer, and a chosen
// program.

#include "model/toolspage/tool_rows.h"

#include <gtest/gtest.h>

namespace {

std::vector<VMenuCommand> TwoTools() {
    return {VMenuCommand("Flash", "flash.sh $IDD", true, false),
            VMenuCommand("Check", "check $DCF", false, true)};
}

TEST(ToolRows, LoadFillsRowsInOrderAndClearsTheRest) {
    VToolRows rows;
    rows.Load(std::vector<VMenuCommand>(5, VMenuCommand("old", "old.sh", true, true)));
    rows.Load(TwoTools());
    EXPECT_EQ(rows.Row(0), TwoTools()[0]);
    EXPECT_EQ(rows.Row(1), TwoTools()[1]);
    for (int line = 2; line < kToolRowCount; ++line)
        EXPECT_EQ(rows.Row(line), VMenuCommand()) << line; // nothing of the longer list

    std::vector<VMenuCommand> stored;
    rows.Store(stored);
    EXPECT_EQ(stored, TwoTools()); // unchanged rows rebuild the same list
}

TEST(ToolRows, OnlyRowsWithANameAreStored) {
    VToolRows rows;
    rows.Load(TwoTools());
    EXPECT_TRUE(rows.SetCellText(0, kCtlToolColName, ""));
    EXPECT_TRUE(rows.SetCellText(3, kCtlToolColCommand, "nameless.sh"));
    EXPECT_TRUE(rows.SetCellText(4, kCtlToolColName, "Last"));
    std::vector<VMenuCommand> stored = TwoTools();
    rows.Store(stored);
    EXPECT_EQ(stored,
              (std::vector<VMenuCommand>{TwoTools()[1], VMenuCommand("Last", "", false, false)}));
}

struct CellCase {
    int column;
    const char* text;
    const char* shown; ///< what the cell shows afterwards
    bool changed;
};

TEST(ToolRows, CellsShowAndTakeTheirTexts) {
    const std::string longName(40, 'n');
    const std::string longCommand(400, 'c');
    const CellCase cases[] = {
        {kCtlToolColName, "Flash", "Flash", false}, // the same text again
        {kCtlToolColName, "Burn", "Burn", true},
        {kCtlToolColName, longName.c_str(), "nnnnnnnnnnnnnnnnnn", true},
        {kCtlToolColCommand, "flash.sh $IDD", "flash.sh $IDD", false},
        {kCtlToolColCommand, longCommand.c_str(), nullptr, true},
        {kCtlToolColWait, "1", "1", false},
        {kCtlToolColWait, "0", "0", true},
        {kCtlToolColWait, "", "0", true},
        {kCtlToolColMake, "0", "0", false},
        {kCtlToolColMake, "-1", "1", true},
        {kCtlToolBrowse, nullptr, "...", false},
    };
    for (const CellCase& c : cases) {
        VToolRows rows;
        rows.Load(TwoTools());
        if (c.column == kCtlToolColMake) {
            EXPECT_EQ(rows.GetCellText(0, c.column), "0");
        }
        if (c.column != kCtlToolBrowse) {
            EXPECT_EQ(rows.SetCellText(0, c.column, c.text), c.changed) << c.column << c.text;
        }
        if (c.shown) {
            EXPECT_EQ(rows.GetCellText(0, c.column), c.shown) << c.column;
        }
    }
    VToolRows rows;
    rows.Load(TwoTools());
    EXPECT_TRUE(rows.SetCellText(0, kCtlToolColCommand, longCommand.c_str()));
    EXPECT_EQ(rows.Row(0).GetCommand().size(), kMenuCommandMaxCommand);
}

TEST(ToolRows, LinesOutsideTheRowsAndNullTextsAreIgnored) {
    VToolRows rows;
    rows.Load(TwoTools());
    for (int line : {-1, kToolRowCount}) {
        EXPECT_FALSE(rows.GetCellText(line, kCtlToolColName).has_value());
        EXPECT_FALSE(rows.SetCellText(line, kCtlToolColName, "x"));
        EXPECT_FALSE(rows.TakeProgram(line, "/bin/x"));
    }
    EXPECT_FALSE(rows.SetCellText(0, kCtlToolColName, nullptr));
    EXPECT_EQ(rows.Row(0), TwoTools()[0]);
}

struct ProgramCase {
    const char* path;
    const char* nameBefore;
    const char* name;
    const char* command;
};

TEST(ToolRows, AChosenProgramBecomesTheCommandAndNamesAnUnnamedRow) {
    const ProgramCase cases[] = {
        {"C:\\Tools\\Flash.exe", "", "Flash", "C:\\Tools\\Flash.exe"},
        {"/opt/tools/flash.tool.sh", "", "flash.tool", "/opt/tools/flash.tool.sh"},
        {"/opt/my tools/burn", "", "burn", "\"/opt/my tools/burn\""},
        {"/opt/tools/.hidden", "", ".hidden", "/opt/tools/.hidden"},
        {"/opt/tools/other.sh", "Mine", "Mine", "/opt/tools/other.sh"},
    };
    for (const ProgramCase& c : cases) {
        VToolRows rows;
        rows.SetCellText(2, kCtlToolColName, c.nameBefore);
        rows.SetCellText(2, kCtlToolColCommand, "old command");
        EXPECT_TRUE(rows.TakeProgram(2, c.path));
        EXPECT_EQ(rows.Row(2).GetName(), c.name) << c.path;
        EXPECT_EQ(rows.Row(2).GetCommand(), c.command) << c.path;
    }
}

} // namespace
