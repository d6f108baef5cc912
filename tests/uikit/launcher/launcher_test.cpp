// The program launcher with real child programs: started and left alone, waited for under
// the waiting dialog, the results and the messages of failed launches.

#include "uikit/launcher/launcher.h"

#include "base/lang/resstr.h"
#include "child/child_program.h"
#include "platform/system/sys_process.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pump.h"
#include "test_env.h"
#include "ui_test_support.h"
#include "wait_dialogs.h"

#include <cerrno>
#include <chrono>
#include <wx/app.h>
#include <wx/frame.h>
#include <gtest/gtest.h>

bool IsNodeEdition() {
    return false;
}

namespace {

std::string Child() {
    return zeltest::ChildProgram().string();
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    void TearDown() override { SetLaunchWaitPump({}); }

    /// Answers the next dialog by letting it run its program; records what it showed.
    void RunNextWaitDialog() {
        hook.AnswerNextDialog([this](ui::Dialog& d) {
            shownLine = d.ControlText(kCtlExecText);
            zeltest::PumpUntilEnded(d);
            return ui::kIdCancel; // only when the dialog did not end itself
        });
    }

    zeltest::ScriptedHook hook;
    zeltest::TempDir dir;
    std::string shownLine;
};

TEST(LaunchCodes, SystemErrorsGiveTheClassicCodesAndTheirTexts) {
    struct Case {
        int error;
        int code;
        int text;
    };
    for (const Case& c : {Case{ENOENT, -34, 3681}, Case{ENOTDIR, -35, 3682},
                          Case{EACCES, -37, 3683}, Case{EPERM, -37, 3683}, Case{ENOMEM, -40, 3685},
                          Case{ENOEXEC, -43, 3687}, Case{EIO, -32, 3680}}) {
        EXPECT_EQ(StartFailureCode(c.error), c.code) << c.error;
        EXPECT_EQ(LaunchCodeText(c.code), c.text) << c.code;
    }
    for (int code : {-33, -36, -49, -54, 0, 5})
        EXPECT_EQ(LaunchCodeText(code), 0) << code;
    EXPECT_EQ(LaunchCodeText(-38), 3684);
    EXPECT_EQ(LaunchCodeText(-53), 3695);
}

TEST_F(LauncherTest, FailureMessagesNameTheCommandLineAndTheReason) {
    const std::string head = std::string(VResStr(kResLaunchHead)) + "x y>: \n";
    struct Case {
        VLaunchResult result;
        std::string text;
    };
    for (const Case& c : {
             Case{{VLaunchStatus::kStartFailed, -34}, std::string(VResStr(3681)) + "(2)"},
             Case{{VLaunchStatus::kStartFailed, -43}, std::string(VResStr(3687)) + "(11)"},
             Case{{VLaunchStatus::kStartFailed, -33},
                  std::string(VResStr(kResLaunchUnknown)) + "(1)"},
             Case{{VLaunchStatus::kExitCode, 1}, "The program ended with exit code 1."},
             Case{{VLaunchStatus::kExitCode, 2}, "The program ended with exit code 2."},
             Case{{VLaunchStatus::kSignalled, 9}, "The program was ended by signal 9."},
             Case{{VLaunchStatus::kTooLong, 0},
                  "An argument of the command line is longer than 131071 characters, more than "
                  "the system passes to a program; nothing was started."},
             Case{{VLaunchStatus::kNotRun, 0}, "The program was not started."},
         })
        EXPECT_EQ(LaunchFailureMessage("x y", c.result), head + c.text);
    EXPECT_EQ(LaunchFailureMessage("x", {VLaunchStatus::kDone, 0}), "");
    EXPECT_EQ(LaunchFailureMessage("x", {VLaunchStatus::kStillRunning, 0}), "");
}

TEST_F(LauncherTest, StartedAndLeftAloneTheChildGetsEveryWordAsPlainText) {
    const auto file = dir / "args";
    const std::vector<std::string> words = {Child(), "--args", file.string(), "a; rm -rf ~",
                                            "$(x)",  "`id`",   "a b"};
    VLaunchResult r = RunProgram(words, kLaunchShowNormal, false);
    EXPECT_EQ(r.mStatus, VLaunchStatus::kStarted);
    ASSERT_TRUE(zeltest::WaitForFile(file, 10000));
    EXPECT_EQ(zeltest::ReadChildArgs(file),
              std::vector<std::string>(words.begin() + 1, words.end()));
    EXPECT_TRUE(hook.Boxes().empty());
}

TEST_F(LauncherTest, AMissingProgramIsAStartFailureWithItsMessage) {
    for (bool wait : {false, true}) {
        hook.Clear();
        if (wait)
            RunNextWaitDialog();
        EXPECT_FALSE(ExecProgramWithMessage("/nonexistent/tool.exe -x", wait));
        ASSERT_EQ(hook.Boxes().size(), 1u);
        EXPECT_EQ(hook.LastText(), std::string(VResStr(kResLaunchHead)) +
                                       "/nonexistent/tool.exe -x>: \n" + VResStr(3681).GetText() +
                                       "(2)");
    }
}

TEST_F(LauncherTest, WaitedForUnderTheDialogTheExitCodeIsTheProgramsOwn) {
    struct Case {
        int exitCode;
        VLaunchStatus status;
    };
    // Exit codes 2, 8 and 21 once read as start failures; they are the program's own.
    for (const Case& c : {Case{0, VLaunchStatus::kDone}, Case{1, VLaunchStatus::kExitCode},
                          Case{2, VLaunchStatus::kExitCode}, Case{8, VLaunchStatus::kExitCode},
                          Case{21, VLaunchStatus::kExitCode}}) {
        hook.Clear();
        RunNextWaitDialog();
        const std::vector<std::string> words = {Child(), "--sleep", "150", "--exit",
                                                std::to_string(c.exitCode)};
        VLaunchResult r = RunProgram(words, kLaunchShowNormal, true);
        EXPECT_EQ(hook.Dialogs(), std::vector<int>{kDlgExec});
        EXPECT_EQ(shownLine, "<" + sys::JoinCommandLine(words) + ">");
        EXPECT_EQ(r.mStatus, c.status) << c.exitCode;
        EXPECT_EQ(r.mCode, c.exitCode);
    }
}

TEST_F(LauncherTest, ANonZeroExitCodeIsReportedAsSuch) {
    RunNextWaitDialog();
    EXPECT_FALSE(ExecProgramWithMessage(Child() + " --exit 3", true));
    ASSERT_EQ(hook.Boxes().size(), 1u);
    EXPECT_NE(hook.LastText().find("The program ended with exit code 3."), std::string::npos);
    RunNextWaitDialog();
    EXPECT_TRUE(ExecProgramWithMessage(Child() + " --exit 0", true));
    EXPECT_EQ(hook.Boxes().size(), 1u);
}

TEST_F(LauncherTest, AWaitingDialogThatIsNotRunIsAFailureNotASuccess) {
    // No script: the dialog is answered with Cancel before it ran its program.
    const auto file = dir / "args";
    EXPECT_FALSE(ExecProgramWithMessage({Child(), "--args", file.string()}, true));
    EXPECT_NE(hook.LastText().find("The program was not started."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LauncherTest, AnArgumentTheSystemRefusesIsRefusedNotCut) {
    const auto file = dir / "args";
    std::string pad(131072, 'x');
    for (bool wait : {false, true}) {
        hook.Clear();
        if (wait)
            RunNextWaitDialog();
        VLaunchResult r =
            RunProgram({Child(), "--args", file.string(), pad}, kLaunchShowNormal, wait);
        EXPECT_EQ(r.mStatus, VLaunchStatus::kTooLong);
    }
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(RunProgram("say \"unclosed", kLaunchShowNormal, false).mStatus,
              VLaunchStatus::kUnclosedQuote);
}

TEST_F(LauncherTest, ALongCommandLineOfAProjectAtALongPathStarts) {
    // Far beyond the old 259 characters, in words and in one word.
    const std::string deep = (dir / std::string(200, 'd') / std::string(200, 'e')).string();
    const auto file = dir / "long-args";
    std::vector<std::string> words{Child(),           "--args",
                                   file.string(),     deep + "/D005.DCF",
                                   deep + "/zel.ini", std::string(5000, 'w')};
    RunNextWaitDialog();
    VLaunchResult r = RunProgram(words, kLaunchShowNormal, true);
    EXPECT_EQ(r.mStatus, VLaunchStatus::kDone);
    EXPECT_EQ(zeltest::ReadChildArgs(file),
              std::vector<std::string>(words.begin() + 1, words.end()));
}

TEST_F(LauncherTest, TheWaitDispatchesEventsAndAQuitEndsItWhileTheChildRunsOn) {
    int steps = 0;
    SetLaunchWaitPump([&] {
        ++steps;
        ui::PumpPendingEvents(1);
        return steps < 2; // the program is told to end during the second step
    });
    const auto file = dir / "args";
    VLaunchResult r =
        ExecWaitWords({Child(), "--sleep", "600", "--args", file.string()}, kLaunchShowNormal);
    EXPECT_EQ(r.mStatus, VLaunchStatus::kStillRunning);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(zeltest::WaitForFile(file, 10000)); // it ran on
}

TEST_F(LauncherTest, ClosingTheMainWindowEndsTheWaitWhileTheChildRunsOn) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    wxTheApp->SetTopWindow(main);
    main->Show();
    wxTheApp->CallAfter([main] { main->Close(true); });
    const auto file = dir / "args";
    const auto start = std::chrono::steady_clock::now();
    VLaunchResult r =
        ExecWaitWords({Child(), "--sleep", "3000", "--args", file.string()}, kLaunchShowNormal);
    EXPECT_EQ(r.mStatus, VLaunchStatus::kStillRunning);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(zeltest::WaitForFile(file, 10000)); // it ran on
    zeltest::PumpEvents();
    wxTheApp->SetTopWindow(nullptr);
}

TEST_F(LauncherTest, ThePlainWaitingRoutineAnswersCodesThatKeepTheTwoApart) {
    SetLaunchWaitPump([] { return true; });
    struct Case {
        std::string line;
        int code;
    };
    for (const Case& c : {Case{Child() + " --exit 0", 0}, Case{Child() + " --exit 3", 3},
                          Case{Child() + " --exit 2", 2}, Case{"/nonexistent/tool", -34},
                          Case{"", -34}, Case{Child() + " " + std::string(131072, 'x'), -32}})
        EXPECT_EQ(ExecWait(c.line.c_str(), kLaunchShowNormal, nullptr), c.code) << c.line;
}

} // namespace
