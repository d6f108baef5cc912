#include "platform/system/sys_process.h"

#include "child/child_program.h"
#include "common/test_env.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
    bool ok;
};

class SplitCommandLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, WordsAsTheRuleSays) {
    const SplitCase& c = GetParam();
    sys::SplitResult r = sys::SplitCommandLine(c.line);
    EXPECT_EQ(r.mWords, c.words) << c.line;
    EXPECT_EQ(r.mOk, c.ok) << c.line;
    if (c.ok) {
        EXPECT_EQ(sys::SplitCommandLine(sys::JoinCommandLine(r.mWords)).mWords, c.words);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    ::testing::Values(
        SplitCase{"", {}, true}, SplitCase{"   \t ", {}, true},
        SplitCase{"tool.exe 1a 26 Pump", {"tool.exe", "1a", "26", "Pump"}, true},
        SplitCase{"  a   b  ", {"a", "b"}, true},
        SplitCase{"\"my tool\" \"a b\"c", {"my tool", "a bc"}, true},
        SplitCase{"x \"\" y", {"x", "", "y"}, true},
        SplitCase{"say \\\"hi\\\"", {"say", "\"hi\""}, true},
        SplitCase{"c:\\tools\\x.exe d:\\prj\\", {"c:\\tools\\x.exe", "d:\\prj\\"}, true},
        SplitCase{"a; rm -rf ~ $(x) `y` |z", {"a;", "rm", "-rf", "~", "$(x)", "`y`", "|z"}, true},
        SplitCase{"open \"never closed", {"open", "never closed"}, false}));

TEST(JoinCommandLine, QuotesOnlyWhereNeeded) {
    EXPECT_EQ(sys::JoinCommandLine({"a", "b c", "", "say \"x\""}),
              "a \"b c\" \"\" \"say \\\"x\\\"\"");
}

TEST(Process, ChildGetsEveryWordAsItStandsAndItsExitCodeIsSeen) {
    zeltest::TempDir dir;
    const auto file = dir / "args";
    const std::vector<std::string> words = {zeltest::ChildProgram().string(),
                                            "--args",
                                            file.string(),
                                            "--exit",
                                            "7",
                                            "a; rm -rf ~",
                                            "$(x)",
                                            "",
                                            "two  blanks",
                                            "*"};
    sys::ProcessStart s = sys::StartProcess(words);
    ASSERT_TRUE(s.mStarted) << s.mError;
    sys::ProcessStatus st = sys::WaitProcess(s.mPid, 10000);
    EXPECT_EQ(st.mState, sys::ProcessState::kExited);
    EXPECT_EQ(st.mCode, 7);
    EXPECT_EQ(zeltest::ReadChildArgs(file),
              std::vector<std::string>(words.begin() + 1, words.end()));
    EXPECT_EQ(sys::WaitProcess(s.mPid, 0).mState, sys::ProcessState::kUnknown); // collected
}

TEST(Process, MissingProgramIsAStartFailureNotAnExitCode) {
    struct Case {
        std::vector<std::string> words;
        int error;
    };
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "plain.txt", "not a program");
    for (const Case& c :
         {Case{{"/nonexistent/dir/tool"}, ENOENT}, Case{{"zel-no-such-program-anywhere"}, ENOENT},
          Case{{}, ENOENT}, Case{{(dir / "plain.txt").string()}, EACCES}}) {
        sys::ProcessStart s = sys::StartProcess(c.words);
        EXPECT_FALSE(s.mStarted);
        EXPECT_EQ(s.mError, c.error);
    }
}

TEST(Process, WaitInStepsSeesARunningChildAndAReleasedOneIsCollectedLater) {
    sys::ProcessStart s = sys::StartProcess({zeltest::ChildProgram().string(), "--sleep", "300"});
    ASSERT_TRUE(s.mStarted);
    EXPECT_EQ(sys::WaitProcess(s.mPid, 20).mState, sys::ProcessState::kRunning);
    sys::ReleaseProcess(s.mPid);
    EXPECT_EQ(sys::CollectReleasedProcesses(), 1u);
    for (int i = 0; i < 200 && sys::CollectReleasedProcesses() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sys::CollectReleasedProcesses(), 0u);
}

} // namespace
