// The help books of both editions and the viewer that shows them by topic.

#include "toolkit/help/help_viewer.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_frame.h"
#include "toolkit/ui/ui_resources.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <memory>
#include <regex>
#include <set>

namespace {

/// Commands the node edition does not offer.
const std::set<int> kNodeOmits = {402, 403, 24337, 24338, 24340, 704, 706, 705, 707, 412, 432, 433};

std::filesystem::path ProjectBook() {
    return zeltest::BinDir() / "zel.htb";
}
std::filesystem::path NodeBook() {
    return zeltest::BinDir() / "velmox.htb";
}

/// Resource numbers of every dialog in the XRC sources.
std::vector<int> SourceDialogs() {
    std::vector<int> ids;
    const std::regex dialog(R"re(class="wxDialog"\s+name="(\d+)")re");
    for (const auto& entry :
         std::filesystem::directory_iterator(zeltest::SourceDir() / "resources" / "xrc")) {
        if (entry.path().extension() != ".xrc")
            continue;
        std::string text = zeltest::ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), dialog), end; it != end; ++it)
            ids.push_back(std::stoi((*it)[1].str()));
    }
    return ids;
}

class HelpBooks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ProjectBook()));
        ASSERT_TRUE(std::filesystem::exists(NodeBook()));
    }
    void TearDown() override { help::CloseHelpViewer(); }
};

TEST_F(HelpBooks, EveryCommandAndDialogHasATopicInItsEdition) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    std::unique_ptr<wxMenuBar> bar(ui::LoadResourceMenuBar(kMenuMain));
    ASSERT_TRUE(bar);
    std::vector<int> commands;
    for (int id : ui::MenuCommandIds(bar.get()))
        if (id != 0)
            commands.push_back(id);
    ASSERT_FALSE(commands.empty());
    for (int id : commands) {
        EXPECT_TRUE(help::BookHasTopic(ProjectBook(), id)) << id;
        EXPECT_EQ(kNodeOmits.count(id) == 0, help::BookHasTopic(NodeBook(), id)) << id;
    }
    std::vector<int> dialogs = SourceDialogs();
    ASSERT_FALSE(dialogs.empty());
    for (int id : dialogs) {
        EXPECT_TRUE(help::BookHasTopic(ProjectBook(), id)) << id;
        EXPECT_TRUE(help::BookHasTopic(NodeBook(), id)) << id;
    }
    // The diagram's context topics.
    for (int id : {kHelpNodeBox, kHelpGroupBox}) {
        EXPECT_TRUE(help::BookHasTopic(ProjectBook(), id)) << id;
        EXPECT_TRUE(help::BookHasTopic(NodeBook(), id)) << id;
    }
    ui::CloseResourceArchive();
}

TEST_F(HelpBooks, TopicsContentsAndSearchAreShown) {
    EXPECT_FALSE(help::ViewerOpen());
    EXPECT_EQ(1, help::ShowHelpBook(ProjectBook(), help::kHelpContext, 24331));
    EXPECT_TRUE(help::ViewerOpen());
    EXPECT_EQ(ProjectBook(), help::ShownBook());
    EXPECT_EQ("pages/24331.html", help::ShownPage());

    EXPECT_EQ(1, help::ShowHelpBook(ProjectBook(), help::kHelpContents, 0));
    EXPECT_EQ("index.html", help::ShownPage());

    EXPECT_EQ(1, help::ShowHelpBook(ProjectBook(), help::kHelpHelpOnHelp, 0));
    EXPECT_EQ("pages/2002.html", help::ShownPage());

    EXPECT_EQ(1, help::ShowHelpBook(ProjectBook(), help::kHelpForceFile, 0));
    EXPECT_EQ(1, help::ShowHelpBook(ProjectBook(), help::kHelpCommand,
                                    reinterpret_cast<unsigned long>("SEARCH()")));
    EXPECT_EQ(0, help::ShowHelpBook(ProjectBook(), help::kHelpCommand,
                                    reinterpret_cast<unsigned long>("JumpId(x)")));
    EXPECT_EQ(0, help::ShowHelpBook(ProjectBook(), help::kHelpCommand, 0));

    // Switching the book replaces the viewer's book.
    EXPECT_EQ(1, help::ShowHelpBook(NodeBook(), help::kHelpContext, 201));
    EXPECT_EQ(NodeBook(), help::ShownBook());
    EXPECT_EQ("pages/201.html", help::ShownPage());
}

TEST_F(HelpBooks, UnknownTopicOpensTheContentsAndAnswersZero) {
    EXPECT_EQ(0, help::ShowHelpBook(ProjectBook(), help::kHelpContext, 31999));
    EXPECT_TRUE(help::ViewerOpen());
    EXPECT_EQ("index.html", help::ShownPage());
    // The node book has no topic for the print preview.
    EXPECT_EQ(0, help::ShowHelpBook(NodeBook(), help::kHelpContext, 24340));
}

TEST_F(HelpBooks, DamagedOrMissingBookShowsNothing) {
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "bad.htb", "PK\x03\x04 this is no zip");
    zeltest::WriteFile(dir / "empty.htb", "");
    for (const auto& book : {dir / "bad.htb", dir / "empty.htb", dir / "missing.htb"}) {
        EXPECT_EQ(0, help::ShowHelpBook(book, help::kHelpContents, 0)) << book;
        EXPECT_FALSE(help::BookHasTopic(book, 24331)) << book;
    }
    EXPECT_FALSE(help::ViewerOpen());
}

} // namespace
