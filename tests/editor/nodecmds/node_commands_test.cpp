// The node box's commands as the programs install them, under a display: a tool of the
// context menu starts the tests' child program with its arguments (no shell), a waited
// tool chooses the node's box again and shows the answer the program left, the project's make walk
// stops at the first node whose Make tools left a report, and the variable-list command opens the
// editor.

#include "editor/nodecmds/node_commands.h"

#include "base/gconfig/global_configuration.h"
#include "child/child_program.h"
#include "diagram_fixture.h"
#include "editor/varlist/varlist_dialog.h"
#include "uikit/launcher/launcher.h"
#include "model/node/node_env.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "test_env.h"
#include "ui_test_support.h"
#include "wait_dialogs.h"

#include <filesystem>

namespace {

/// Context-menu commands: the variable-list editor and the first user tool.
constexpr int kVarListCommand = 4;
constexpr int kFirstToolCommand = 5;

class NodeCommandsTest : public zeltest::DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        host.Install();
        NodeServices().mProjectDirectory = [this] { return dir.path().string(); };
        // The commands alone, without a project behind them: what the program adds (save,
        // reload, report, connection check) is tested from its start-up in the frame's tests.
        InstallNodeCommands();
        DefaultNetwork();
        gIS->mRoot->AppendNode();
        gIS->mRoot->AppendNode();
        UseDevice();
        LayoutNetwork();
        boxes = NodeBoxes();
        uint16_t id = 24;
        for (auto* b : boxes)
            ConfigOf(b).GetNetNode().SetNodeId(id++);
    }
    void TearDown() override {
        UninstallNodeCommands();
        NodeServices() = {};
        DiagramTest::TearDown();
    }
    VNetNode& NodeOf(int i) { return ConfigOf(boxes[static_cast<size_t>(i)]).GetNetNode(); }
    std::string Child() const { return "\"" + zeltest::ChildProgram().string() + "\""; }
    std::string DcfOf(int id) const {
        char name[16];
        std::snprintf(name, sizeof name, "D%03d.DCF", id);
        return (dir / name).string();
    }
    /// The next waiting dialogs run their programs.
    void LetWaitDialogsRun(int count) { zeltest::LetWaitDialogsRun(hook, count); }

    zeltest::RecordingHost host;
    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
    std::filesystem::path argsFile = dir / "args";
    std::vector<VDAOGBFunctionBlock*> boxes;
};

TEST_F(NodeCommandsTest, AToolOfTheContextMenuStartsItsProgramWithTheNodesTexts) {
    VNodeConfiguration& config = ConfigOf(boxes[1]);
    config.GetNetNode().SetName("a; rm -rf ~");
    config.SetRemark("$(x) `y`");
    config.GetNetNode().GetTools() = {
        VMenuCommand("Other", "", false, false),
        VMenuCommand("Show", Child() + " --args \"" + argsFile.string() + "\" $NAME $REM $IDH",
                     false, false)};
    VPopupMenu menu = boxes[1]->BuildMenu();
    boxes[1]->OnCommand(kFirstToolCommand + 1);
    ASSERT_TRUE(zeltest::WaitForFile(argsFile, 10000));
    EXPECT_EQ(
        zeltest::ReadChildArgs(argsFile),
        (std::vector<std::string>{"--args", argsFile.string(), "a; rm -rf ~", "$(x) `y`", "19"}));
    EXPECT_TRUE(mMessages.empty());
}

TEST_F(NodeCommandsTest, AWaitedToolChoosesTheNodesBoxAgainAndShowsItsAnswer) {
    const std::string answer = "[Tools]\r\nReturnMessage=Flashed\r\nReportFile=flash.txt\r\n";
    NodeOf(2).GetTools() = {VMenuCommand(
        "Flash", Child() + " --args " + argsFile.string() + " --write $DCF \"" + answer + "\"",
        true, false)};
    boxes[0]->Activate();
    LetWaitDialogsRun(1);
    boxes[2]->OnCommand(kFirstToolCommand);
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgExec});
    EXPECT_EQ(gIS->mFocusedObject, boxes[2]); // found again by its node id
    EXPECT_EQ(mMessages, std::vector<std::string>{"Flashed"});
    EXPECT_TRUE(std::filesystem::exists(DcfOf(26)));
}

TEST_F(NodeCommandsTest, TheMakeWalkStopsAtTheFirstNodeWhoseMakeToolsLeftAReport) {
    const std::string report = "[Tools]\r\nReportFile=made.txt\r\n";
    auto reporting = [&](const char* name) {
        return VMenuCommand(name, Child() + " --write $DCF \"" + report + "\"", true, true);
    };
    // The walk tests a crossing's following chain before the box it holds, so it reaches
    // the last box first and the first box last.
    NodeOf(2).GetTools() = {VMenuCommand("quiet", Child() + " --exit 0", true, true),
                            VMenuCommand("not make", reporting("x").GetCommand(), true, false)};
    NodeOf(1).GetTools() = {reporting("first")};
    NodeOf(0).GetTools() = {
        VMenuCommand("never", Child() + " --args " + argsFile.string(), true, true)};
    LetWaitDialogsRun(2);
    VDisplayableObject* found = gIS->mRoot->FirstThat([](const VDisplayableObject& o) {
        return const_cast<VDisplayableObject&>(o).HasToolFlag();
    });
    EXPECT_EQ(found, boxes[1]);
    EXPECT_EQ(hook.Dialogs().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(argsFile));
    EXPECT_FALSE(gIS->mRoot->HasToolFlag()); // the group itself runs nothing
}

TEST_F(NodeCommandsTest, TheVariableListCommandOpensTheEditorOnTheNode) {
    ASSERT_FALSE(gGlobalConfiguration->GetDisplayOptions().mEnableCancelInVarList);
    NodeOf(0).SetName("Pump");
    hook.AnswerNextDialog([](ui::Dialog& d) {
        EXPECT_EQ(d.ControlText(kCtlVarListNodeLine), "ID 24 - Pump");
        return ui::kIdOk;
    });
    boxes[0]->OnCommand(kVarListCommand);
    EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgVarList});
    EXPECT_TRUE(mMessages.empty()); // no "not available yet"
}

} // namespace
