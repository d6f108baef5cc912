// The recent-files list in the File menu and the menu trimming of the node
// edition, on real menus under a display.

#include "frame/winman/edition_menus.h"
#include "frame/winman/recent_files.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_frame.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_resources.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {
bool gNodeEdition = false;
}

bool IsNodeEdition() {
    return gNodeEdition;
}

namespace {

constexpr int kExit = kCmExit;

/// A File menu: New, Save, separator, Exit.
wxMenu* MakeFileMenu() {
    auto* menu = new wxMenu;
    menu->Append(24331, "&New");
    menu->Append(24333, "&Save");
    menu->AppendSeparator();
    menu->Append(kExit, "E&xit");
    return menu;
}

/// Labels of the menu's items ("-" for a separator) with their ids.
std::vector<std::string> Layout(wxMenu* menu) {
    std::vector<std::string> out;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            out.push_back("-");
        else
            out.push_back(std::to_string(ui::PartId(item->GetId())) + " " +
                          item->GetItemLabel().utf8_string());
    }
    return out;
}

class RecentFiles : public ::testing::Test {
protected:
    zeltest::TempDir dir;
    std::filesystem::path ini = dir / "ZELAPP.INI";
    VRecentFiles MakeList() {
        VRecentFiles list("ZELAPP.INI", 6);
        list.SetProfile("MRU", ini);
        return list;
    }
};

TEST_F(RecentFiles, ChoicesStandAboveExitNewestFirst) {
    VRecentFiles list = MakeList();
    ASSERT_TRUE(list.SaveMenuChoice("/p/a"));
    ASSERT_TRUE(list.SaveMenuChoice("/p/b"));
    ASSERT_TRUE(list.SaveMenuChoice("/p/c"));
    std::unique_ptr<wxMenu> menu(MakeFileMenu());
    list.RefreshMenu(menu.get(), false);
    EXPECT_EQ((std::vector<std::string>{"24331 &New", "24333 &Save", "-", "31990 &1 /p/c",
                                        "31991 &2 /p/b", "31992 &3 /p/a", "-", "24310 E&xit"}),
              Layout(menu.get()));
    std::string text;
    EXPECT_TRUE(list.GetMenuText(31991, text));
    EXPECT_EQ("/p/b", text);
    EXPECT_FALSE(list.GetMenuText(31995, text));
    EXPECT_FALSE(list.GetMenuText(24310, text));

    // A second refresh keeps one separator between the entries and Exit.
    list.SaveMenuChoice("/p/d");
    list.RefreshMenu(menu.get(), false);
    EXPECT_EQ((std::vector<std::string>{"24331 &New", "24333 &Save", "-", "31990 &1 /p/d",
                                        "31991 &2 /p/c", "31992 &3 /p/b", "31993 &4 /p/a", "-",
                                        "24310 E&xit"}),
              Layout(menu.get()));
}

TEST_F(RecentFiles, RepeatedChoiceMovesUpAndTheOldestDropsOff) {
    VRecentFiles list = MakeList();
    for (const char* p : {"/a", "/b", "/c", "/d", "/e", "/f"})
        list.SaveMenuChoice(p);
    list.SaveMenuChoice("/C");
    EXPECT_EQ((std::vector<std::string>{"/C", "/f", "/e", "/d", "/b", "/a"}), list.Entries());
    list.SaveMenuChoice("/g");
    EXPECT_EQ((std::vector<std::string>{"/g", "/C", "/f", "/e", "/d", "/b"}), list.Entries());
}

TEST_F(RecentFiles, ListSurvivesARestartThroughTheApplicationIni) {
    {
        VRecentFiles list = MakeList();
        list.SaveMenuChoice("/projects/one");
        list.SaveMenuChoice("/projects/two");
    }
    EXPECT_EQ("/projects/two", sys::ProfileGetString("MRU", "File0", "", ini));
    VRecentFiles again = MakeList();
    EXPECT_EQ((std::vector<std::string>{"/projects/two", "/projects/one", "", "", "", ""}),
              again.Entries());
    // Another section of the same file is another list.
    VRecentFiles other("ZELAPP.INI", 6);
    other.SetProfile("Other", ini);
    EXPECT_EQ(std::string(), other.Entries()[0]);
}

TEST_F(RecentFiles, UnusedEntryLeavesAGapInTheNumbers) {
    sys::ProfileWriteString("MRU", "File0", std::string("/first"), ini);
    sys::ProfileWriteString("MRU", "File1", std::string("-"), ini);
    sys::ProfileWriteString("MRU", "File2", std::string("/third"), ini);
    VRecentFiles list = MakeList();
    std::unique_ptr<wxMenu> menu(MakeFileMenu());
    list.RefreshMenu(menu.get(), true);
    EXPECT_EQ((std::vector<std::string>{"24331 &New", "24333 &Save", "-", "31990 &1 /first",
                                        "31992 &3 /third", "-", "24310 E&xit"}),
              Layout(menu.get()));
    // Greyed while busy.
    EXPECT_FALSE(menu->IsEnabled(31990));
    list.RefreshMenu(menu.get(), false);
    EXPECT_TRUE(menu->IsEnabled(31990));
}

TEST_F(RecentFiles, EmptyListAddsNothingAndAMenuWithoutExitIsLeftAlone) {
    VRecentFiles list = MakeList();
    std::unique_ptr<wxMenu> menu(MakeFileMenu());
    list.RefreshMenu(menu.get(), false);
    EXPECT_EQ(4u, menu->GetMenuItemCount());
    list.SaveMenuChoice("/x");
    auto* noExit = new wxMenu;
    noExit->Append(24331, "&New");
    wxMenuBar bar;
    bar.Append(noExit, "&File");
    list.RefreshMenu(&bar, false);
    EXPECT_EQ(1u, noExit->GetMenuItemCount());
}

TEST_F(RecentFiles, OverlongEntryIsCut) {
    sys::ProfileWriteString("MRU", "File0", std::string(400, 'x'), ini);
    VRecentFiles list = MakeList();
    EXPECT_EQ(VRecentFiles::kMaxEntryText, list.Entries()[0].size());
}

/// Separators that stand first, doubled or last anywhere in the menu.
void ExpectNoStraySeparators(wxMenu* menu, const std::string& where) {
    bool previous = true;
    size_t n = menu->GetMenuItemCount();
    for (size_t i = 0; i < n; ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (item->IsSeparator()) {
            EXPECT_FALSE(previous) << where << " position " << i;
            EXPECT_NE(n - 1, i) << where << " ends in a separator";
        }
        previous = item->IsSeparator();
        if (item->GetSubMenu())
            ExpectNoStraySeparators(item->GetSubMenu(), where + "/" + std::to_string(i));
    }
}

class EditionMenus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zeltest::OpenBuiltResources())
            GTEST_SKIP() << "built resource archive missing";
    }
    void TearDown() override {
        ui::CloseResourceArchive();
        gNodeEdition = false;
    }
};

TEST_F(EditionMenus, NodeEditionLosesItsCommandsAndTheirSeparators) {
    std::unique_ptr<wxMenuBar> bar(ui::LoadResourceMenuBar(99));
    ASSERT_TRUE(bar);
    std::vector<int> before = ui::MenuCommandIds(bar.get());
    gNodeEdition = true;
    TrimMenusForEdition(bar.get());
    for (int id : kNodeEditionRemovedCommands)
        EXPECT_FALSE(ui::MenuHasCommand(bar.get(), id)) << id;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        ExpectNoStraySeparators(bar->GetMenu(i), bar->GetMenuLabelText(i).utf8_string());
    // Everything else stays, in its order.
    std::vector<int> expected;
    for (int id : before) {
        bool removed = false;
        for (int r : kNodeEditionRemovedCommands)
            removed = removed || r == id;
        if (!removed && id != 0)
            expected.push_back(id);
    }
    std::vector<int> after;
    for (int id : ui::MenuCommandIds(bar.get()))
        if (id != 0)
            after.push_back(id);
    EXPECT_EQ(expected, after);
}

TEST_F(EditionMenus, ProjectEditionKeepsTheMenu) {
    std::unique_ptr<wxMenuBar> bar(ui::LoadResourceMenuBar(99));
    ASSERT_TRUE(bar);
    std::vector<int> before = ui::MenuCommandIds(bar.get());
    TrimMenusForEdition(bar.get());
    EXPECT_EQ(before, ui::MenuCommandIds(bar.get()));
}

TEST(RemoveMenuItems, EmptiedPopupsAndStraySeparatorsGo) {
    // Top: [A, -, Sub{X, -, X2}, -, -, B, -]; removing X leaves Sub{X2}.
    auto* sub = new wxMenu;
    sub->Append(501, "X");
    sub->AppendSeparator();
    sub->Append(502, "X2");
    auto* only = new wxMenu;
    only->Append(501, "X again");
    auto* top = new wxMenu;
    top->Append(100, "A");
    top->AppendSeparator();
    top->AppendSubMenu(sub, "Sub");
    top->AppendSeparator();
    top->AppendSeparator();
    top->AppendSubMenu(only, "Only");
    top->Append(101, "B");
    top->AppendSeparator();
    wxMenuBar bar;
    bar.Append(top, "&Top");
    auto* lone = new wxMenu;
    lone->Append(501, "X in its own menu");
    bar.Append(lone, "&Lone");

    RemoveMenuItems(&bar, 501);
    RemoveMenuItems(&bar, 501);
    EXPECT_EQ(1u, bar.GetMenuCount());
    EXPECT_EQ((std::vector<std::string>{"100 A", "-", "0 Sub", "-", "101 B"}), [&] {
        auto l = Layout(top);
        // Submenu items carry a generated id; show them as 0.
        l[2] = "0 Sub";
        return l;
    }());
    EXPECT_EQ((std::vector<std::string>{"502 X2"}), Layout(sub));
}

} // namespace
