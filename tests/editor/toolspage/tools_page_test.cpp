// The tools page under a display, driven through the ui test hook: the five rows and the
// columns of each edition, edits marking the page changed, Apply and OK writing the rows
// into the node while Cancel leaves it as it was, the browse button's file dialog, and a
// node whose tool list shrank while the sheet was open.

#include "editor/toolspage/tools_page.h"

#include "base/lang/resstr.h"
#include "diagram/nodecfg/nodecfg.h"
#include "uikit/dialogs/tg_button.h"
#include "base/memini/memini.h"
#include "toolkit/grid/grid.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

std::vector<VMenuCommand> TwoTools() {
    return {VMenuCommand("Flash", "flash.sh $IDD", true, false),
            VMenuCommand("Check", "check $DCF", false, true)};
}

class ToolsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        zeltest::SetNodeEdition(false);
        node().SetNodeId(5);
        node().GetTools() = TwoTools();
    }
    void TearDown() override { zeltest::SetNodeEdition(false); }

    VNetNode& node() { return config.GetNetNode(); }

    /// Runs the page alone; the script gets the page and the sheet.
    bool Run(std::function<void(VMenuCfgDlg&, ui::PropertySheet&)> script) {
        hook.AnswerNextSheet([script](ui::PropertySheet& sheet) {
            auto* page = dynamic_cast<VMenuCfgDlg*>(sheet.Page(0));
            EXPECT_NE(page, nullptr);
            if (page)
                script(*page, sheet);
            return ui::kIdCancel;
        });
        return RunToolsPageAlone(config);
    }
    /// The texts the grid shows in one row.
    static std::vector<std::string> RowText(VMenuCfgDlg& page, int row) {
        std::vector<std::string> cells;
        for (int col = 0; col < page.Grid()->GetNumberCols(); ++col)
            cells.push_back(page.Grid()->ShownText(row, col));
        return cells;
    }

    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
    VNodeConfiguration config;
};

TEST_F(ToolsPageTest, FiveRowsShowTheToolsInTheColumnsOfTheEdition) {
    struct EditionCase {
        bool nodeEdition;
        std::vector<int> captions;
    };
    const EditionCase cases[] = {{false, {3620, 3621, 3622, 3623}}, {true, {3620, 3621, 3622}}};
    for (const EditionCase& c : cases) {
        zeltest::SetNodeEdition(c.nodeEdition);
        Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
            EXPECT_EQ(sheet.GetTitle(), "Node Configuration");
            EXPECT_EQ(page.Title(), "Menu");
            EXPECT_EQ(page.ResourceId(), kDlgToolsPage);
            grid::Grid& g = *page.Grid();
            ASSERT_EQ(g.GetNumberRows(), 5);
            ASSERT_EQ(g.GetNumberCols(), static_cast<int>(c.captions.size()));
            for (size_t col = 0; col < c.captions.size(); ++col)
                EXPECT_EQ(g.GetColLabelValue(static_cast<int>(col)).utf8_string(),
                          VResStr(c.captions[col]).GetText());
            std::vector<std::string> first = {"Flash", "flash.sh $IDD", "1", "0"};
            std::vector<std::string> empty = {"", "", "0", "0"};
            first.resize(c.captions.size());
            empty.resize(c.captions.size());
            EXPECT_EQ(RowText(page, 0), first);
            EXPECT_EQ(RowText(page, 1)[0], "Check");
            for (int row = 2; row < 5; ++row)
                EXPECT_EQ(RowText(page, row), empty) << row;
            EXPECT_EQ(page.BrowseButton()->GetLabel(), "...");

            // The same text again is no change.
            EXPECT_TRUE(g.EditCell(0, 0, "Flash"));
            EXPECT_TRUE(g.EditCell(0, 2, "1"));
            EXPECT_FALSE(page.IsChanged());
            EXPECT_FALSE(sheet.ApplyEnabled());
            EXPECT_FALSE(g.EditCell(0, 0, std::string(kMenuCommandMaxName + 1, 'x')));
        });
    }
    EXPECT_EQ(hook.Sheets().size(), 2u);
}

TEST_F(ToolsPageTest, TheNodeEditionKeepsTheMakeFlagItDoesNotShow) {
    zeltest::SetNodeEdition(true);
    EXPECT_TRUE(Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
        EXPECT_TRUE(page.Grid()->EditCell(1, 0, "Check all"));
        EXPECT_TRUE(page.Grid()->EditCell(2, 0, "New"));
        sheet.PressButton(ui::kIdOk);
    }));
    ASSERT_EQ(node().GetTools().size(), 3u);
    EXPECT_EQ(node().GetTools()[1], VMenuCommand("Check all", "check $DCF", false, true));
    EXPECT_FALSE(node().GetTools()[2].GetMake());
}

TEST_F(ToolsPageTest, CancelLeavesTheNodeAsItWasAndApplyTakesTheRows) {
    auto edit = [](VMenuCfgDlg& page) {
        grid::Grid& g = *page.Grid();
        EXPECT_TRUE(g.EditCell(0, 0, ""));           // a tool without name goes
        EXPECT_TRUE(g.EditCell(3, 1, "burn $NAME")); // a new tool in the fourth row
        EXPECT_TRUE(g.EditCell(3, 0, "Burn"));
        EXPECT_TRUE(g.EditCell(3, 3, "1"));
        EXPECT_TRUE(page.IsChanged());
    };
    EXPECT_FALSE(Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
        edit(page);
        EXPECT_TRUE(sheet.ApplyEnabled());
        sheet.PressButton(ui::kIdCancel);
    }));
    EXPECT_EQ(node().GetTools(), TwoTools());

    const std::vector<VMenuCommand> edited = {TwoTools()[1],
                                              VMenuCommand("Burn", "burn $NAME", false, true)};
    EXPECT_FALSE(Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
        edit(page);
        sheet.PressButton(ui::kIdApplyNow);
        EXPECT_EQ(node().GetTools(), edited);
        EXPECT_FALSE(sheet.ApplyEnabled());
        EXPECT_TRUE(sheet.CancelIsClose());
        EXPECT_EQ(sheet.ButtonLabel(ui::kIdCancel), "Close");
        sheet.PressButton(ui::kIdCancel);
    }));
    EXPECT_EQ(node().GetTools(), edited); // what was applied stays

    EXPECT_TRUE(Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
        EXPECT_TRUE(page.Grid()->EditCell(1, 2, "1"));
        sheet.PressButton(ui::kIdOk);
    }));
    EXPECT_TRUE(node().GetTools()[1].GetWait());
}

TEST_F(ToolsPageTest, TheBrowseButtonPicksTheProgramOfTheCurrentRow) {
    Run([&](VMenuCfgDlg& page, ui::PropertySheet& sheet) {
        page.Grid()->SelectRow(2);
        hook.AnswerNextFileDialog([](const ui::FileDialogRequest& r, std::string& path) {
            EXPECT_EQ(r.title, VResStr(kResToolProgramTitle).GetText());
            EXPECT_EQ(r.filter, VResStr(kResToolProgramFilter).GetText());
            EXPECT_TRUE(r.pathMustExist);
            EXPECT_FALSE(r.save);
            path = "/opt/tools/Flash.sh";
            return ui::kIdOk;
        });
        page.BrowseButton()->Clicked();
        zeltest::PumpEvents();
        EXPECT_EQ(RowText(page, 2)[0], "Flash");
        EXPECT_EQ(RowText(page, 2)[1], "/opt/tools/Flash.sh");
        EXPECT_TRUE(sheet.ApplyEnabled());

        // A named row keeps its name; the dialog starts at the row's command.
        page.Grid()->SelectRow(1);
        hook.AnswerNextFileDialog([](const ui::FileDialogRequest& r, std::string& path) {
            EXPECT_EQ(r.initialFile, "check $DCF");
            path = "/opt/my tools/check";
            return ui::kIdOk;
        });
        page.BrowseToolProgram();
        EXPECT_EQ(RowText(page, 1)[0], "Check");
        EXPECT_EQ(RowText(page, 1)[1], "\"/opt/my tools/check\"");

        // A cancelled dialog changes nothing.
        hook.AnswerNextFileDialog([](const ui::FileDialogRequest&, std::string& path) {
            path = "/never";
            return ui::kIdCancel;
        });
        page.BrowseToolProgram();
        EXPECT_EQ(RowText(page, 1)[1], "\"/opt/my tools/check\"");
        sheet.PressButton(ui::kIdOk);
    });
    ASSERT_EQ(node().GetTools().size(), 3u);
    EXPECT_EQ(node().GetTools()[2], VMenuCommand("Flash", "/opt/tools/Flash.sh", false, false));
}

TEST_F(ToolsPageTest, AToolListThatShrankLeavesNoStaleRowsAndNoStaleSections) {
    const std::string dcf = (dir / "D005.DCF").string();
    node().GetTools() = {VMenuCommand("A", "a", false, false), VMenuCommand("B", "b", true, false),
                         VMenuCommand("C", "c", false, true), VMenuCommand("D", "d", true, true)};
    ASSERT_EQ(node().StoreFile(dcf), 1);
    const VMenuCommand fresh("New", "new.sh", false, false);

    bool deviceChanged = false;
    hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
        auto* page = dynamic_cast<VMenuCfgDlg*>(sheet.Page(1));
        EXPECT_NE(page, nullptr);
        if (!page)
            return ui::kIdCancel;
        sheet.SelectPage(1);
        EXPECT_EQ(RowText(*page, 3)[0], "D");
        sheet.SelectPage(0);
        // A new device description on the node page brought one tool.
        node().GetTools() = {fresh};
        deviceChanged = true;
        sheet.SelectPage(1);
        EXPECT_FALSE(deviceChanged);
        EXPECT_EQ(RowText(*page, 0)[0], "New");
        for (int row = 1; row < 5; ++row)
            EXPECT_EQ(RowText(*page, row)[0], "") << row;
        EXPECT_TRUE(page->Grid()->EditCell(0, 2, "1"));
        sheet.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    {
        ui::PropertySheet sheet(nullptr, "Node Configuration");
        new ui::PropertyPage(sheet, 0, "Node");
        new VMenuCfgDlg(sheet, config, &deviceChanged);
        EXPECT_EQ(sheet.ShowModal(), ui::kIdOk);
    }
    const std::vector<VMenuCommand> expected = {VMenuCommand("New", "new.sh", true, false)};
    EXPECT_EQ(node().GetTools(), expected);

    ASSERT_EQ(node().StoreFile(dcf), 1);
    VMemIniFile* file = MemIniOpen(dcf, kMemIniReadOnly);
    EXPECT_EQ(MemIniGetText("Tools", "Items", file), "1");
    for (const char* stale : {"Tool2", "Tool3", "Tool4"})
        EXPECT_EQ(file->FindSection(stale), nullptr) << stale;
    MemIniFree(file);
    VNetNode reloaded(5);
    ASSERT_EQ(reloaded.LoadFile(dcf), 1);
    EXPECT_EQ(reloaded.GetTools(), expected);
}

} // namespace
