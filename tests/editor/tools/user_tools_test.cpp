// Running user tools with the tests' child program: arguments without a shell, the save
// before and the reload after a waited interactive run, the answer the program leaves in
// the DCF, and the Make tools.

#include "editor/tools/user_tools.h"

#include "child/child_program.h"
#include "uikit/launcher/launcher.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"
#include "wait_dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

bool IsNodeEdition() {
    return false;
}

namespace {

class UserToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        NodeServices().mProjectDirectory = [this] { return dir.path().string(); };
        node.SetNodeId(26);
        node.SetName("a; rm -rf ~");
        subject = {&node, "$(x)", "Pump"};
        hooks.mSaveProject = [this] {
            events.push_back(std::filesystem::exists(argsFile) ? "save after run" : "save");
            return saves;
        };
        hooks.mReloadProject = [this](VNodeId id) {
            events.push_back(std::filesystem::exists(argsFile) ? "reload " + id.GetText()
                                                               : "reload before run");
        };
        hooks.mShowToolReport = [this](VNodeId id, const std::string& file) {
            events.push_back("report " + id.GetText() + " " + file);
        };
    }
    void TearDown() override { NodeServices() = {}; }

    /// The next waiting dialogs run their programs.
    void LetWaitDialogsRun(int count) { zeltest::LetWaitDialogsRun(hook, count); }
    std::string Dcf() const { return (dir / "D026.DCF").string(); }
    std::string Child() const { return "\"" + zeltest::ChildProgram().string() + "\""; }

    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
    std::filesystem::path argsFile = dir / "args";
    VNetNode node;
    VToolSubject subject;
    VToolRunHooks hooks;
    std::vector<std::string> events;
    bool saves = true; ///< what the save before the run answers
};

const char* kAnswer = "[Tools]\r\nReturnMessage=Done with the pump\r\nReportFile=pump.txt\r\n";

TEST_F(UserToolsTest, ANodeNameReachesTheProgramAsPlainTextAndAToolWithoutWaitReadsNothing) {
    zeltest::WriteFile(Dcf(), kAnswer);
    VMenuCommand tool("Show", Child() + " --args \"" + argsFile.string() + "\" $NAME $REM", false,
                      false);
    VToolRunResult r = RunTool(tool, &subject, true, hooks);
    EXPECT_TRUE(r.mStarted);
    EXPECT_FALSE(r.mReport);
    ASSERT_TRUE(zeltest::WaitForFile(argsFile, 10000));
    EXPECT_EQ(zeltest::ReadChildArgs(argsFile),
              (std::vector<std::string>{"--args", argsFile.string(), "a; rm -rf ~", "$(x)"}));
    EXPECT_EQ(events, std::vector<std::string>{"save"}); // saved, never reloaded
    EXPECT_TRUE(hook.Boxes().empty());
    EXPECT_TRUE(hook.Dialogs().empty());
}

TEST_F(UserToolsTest, AWaitedToolFromTheMenuSavesRunsReloadsAndShowsItsAnswer) {
    node.GetTools() = {
        VMenuCommand("One", "", false, false),
        VMenuCommand("Two",
                     Child() + " --args " + argsFile.string() + " --write $DCF \"" + kAnswer + "\"",
                     true, false)};
    LetWaitDialogsRun(1);
    EXPECT_TRUE(RunUserTool(2, subject, hooks));
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgExec});
    EXPECT_EQ(events, (std::vector<std::string>{"save", "reload 26", "report 26 pump.txt"}));
    ASSERT_EQ(hook.Boxes().size(), 1u);
    EXPECT_EQ(hook.LastText(), "Done with the pump");
    EXPECT_FALSE(RunUserTool(3, subject, hooks));
    EXPECT_FALSE(RunUserTool(0, subject, hooks));
}

TEST_F(UserToolsTest, AFailedWaitedToolIsReportedAndTheRestOfTheRunGoesOn) {
    zeltest::WriteFile(Dcf(), "[Tools]\r\nReturnMessage=\r\nReportFile=left.txt\r\n");
    VMenuCommand tool("Broken", "/nonexistent/tool $IDD", true, false);
    LetWaitDialogsRun(1);
    VToolRunResult r = RunTool(tool, &subject, true, hooks);
    EXPECT_FALSE(r.mStarted);
    EXPECT_TRUE(r.mReport);
    EXPECT_EQ(r.mReportFile, "left.txt");
    ASSERT_EQ(hook.Boxes().size(), 1u); // the launch failure; an empty message is not shown
    EXPECT_NE(hook.LastText().find("/nonexistent/tool 26>"), std::string::npos);
    EXPECT_EQ(events, (std::vector<std::string>{"save", "reload before run"}));
}

TEST_F(UserToolsTest, AfterAFailedSaveTheUserChoosesAndTheProjectIsNeverLoadedAgain) {
    saves = false;
    VMenuCommand tool("Flash", Child() + " --args " + argsFile.string(), true, false);
    // Cancel: the tool does not run.
    hook.AnswerNextBox(ui::kIdCancel);
    VToolRunResult r = RunTool(tool, &subject, true, hooks);
    EXPECT_FALSE(r.mStarted);
    EXPECT_FALSE(std::filesystem::exists(argsFile));
    ASSERT_EQ(hook.Boxes().size(), 1u);
    EXPECT_NE(hook.LastText().find("could not be saved"), std::string::npos);
    EXPECT_EQ(events, std::vector<std::string>{"save"});
    // OK: it runs, and the reload that would lose the unsaved changes is left out.
    events.clear();
    hook.AnswerNextBox(ui::kIdOk);
    LetWaitDialogsRun(1);
    r = RunTool(tool, &subject, true, hooks);
    EXPECT_TRUE(r.mStarted);
    EXPECT_TRUE(std::filesystem::exists(argsFile));
    EXPECT_EQ(events, std::vector<std::string>{"save"});
}

TEST_F(UserToolsTest, AnEmptyCommandStartsNothing) {
    for (const char* command : {"", "$REM$TYPE"}) {
        subject.mRemark.clear();
        subject.mTypeText.clear();
        VToolRunResult r = RunTool(VMenuCommand("x", command, true, true), &subject, true, hooks);
        EXPECT_FALSE(r.mStarted);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(hook.Boxes().empty());
    EXPECT_TRUE(hook.Dialogs().empty());
}

TEST_F(UserToolsTest, MakeToolsRunInOrderAndStopAtTheFirstThatLeftAReport) {
    const std::string report = "[Tools]\r\nReportFile=made.txt\r\n";
    node.GetTools() = {
        VMenuCommand("plain make", Child() + " --exit 0", true, true),
        VMenuCommand("no make", Child() + " --write $DCF \"" + report + "\"", true, false),
        VMenuCommand("reporting make", Child() + " --write $DCF \"" + report + "\"", true, true),
        VMenuCommand("never", Child() + " --args " + argsFile.string(), true, true)};
    LetWaitDialogsRun(2);
    bool flag = false;
    const VMenuCommand* stopped = RunMakeTools(subject, flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(stopped, &node.GetTools()[2]);
    EXPECT_EQ(hook.Dialogs().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(argsFile));
    EXPECT_TRUE(events.empty()); // not interactive: no save, no reload

    node.GetTools().resize(2);
    std::filesystem::remove(Dcf());
    LetWaitDialogsRun(1);
    EXPECT_EQ(RunMakeTools(subject, flag), nullptr);
    EXPECT_FALSE(flag);
}

} // namespace
