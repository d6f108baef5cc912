// The built programs started as a user would start them (under the test
// display): they show their frame and end with 0 when it closes; without a
// resource archive or with an unfit branding they end with -1 after the
// fatal message. Message boxes are answered and logged through
// ZEL_UI_TEST_LOG; ZEL_UI_TEST_AUTOCLOSE closes the frame after start-up.

#include "base/projdir/project_lock.h"
#include "built_programs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using zeltest::ProgramDir;

struct ProgramRun {
    int exitCode = -1000; ///< exit status, or -signal
    std::string log;      ///< what the program logged
};

/// Starts `program` in `work` with a private system directory there; kills it
/// after 60 s (a hang counts as a failure).
ProgramRun Launch(const fs::path& program, const fs::path& work,
                  std::vector<std::string> args = {}) {
    fs::path log = work / "ui.log";
    std::error_code ec;
    fs::remove(log, ec);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(work.c_str());
        ::setenv("ZEL_SYSTEM_DIR", work.c_str(), 1);
        ::setenv("ZEL_UI_TEST_LOG", log.c_str(), 1);
        ::setenv("ZEL_UI_TEST_AUTOCLOSE", "1", 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    ProgramRun run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << program << " did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.exitCode = -WTERMSIG(status);
    if (fs::exists(log))
        run.log = zeltest::ReadFile(log);
    return run;
}

/// The ids listed on the log line starting with `prefix`.
std::vector<int> LoggedIds(const std::string& log, const std::string& prefix) {
    std::vector<int> ids;
    size_t at = log.find(prefix);
    if (at == std::string::npos)
        return ids;
    size_t end = log.find('\n', at);
    std::string list = log.substr(at + prefix.size(), end - at - prefix.size());
    size_t pos = 0;
    while (pos < list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos)
            comma = list.size();
        ids.push_back(std::stoi(list.substr(pos, comma - pos)));
        pos = comma + 1;
    }
    return ids;
}

bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

const int kNodeEditionLacks[] = {402, 403, 24337, 24338, 24340, 704, 706, 705, 707, 412, 432, 433};

class Programs : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        zeltest::WriteFile(work / "CANDRV.INI", "[Driver]\n");
    }
    /// A copy of `name` alone in its own directory, with the given companions.
    fs::path Isolated(const std::string& name, const std::map<std::string, std::string>& files) {
        fs::path dir = other.path() / "prog";
        fs::create_directories(dir);
        fs::copy_file(ProgramDir() / name, dir / name, fs::copy_options::overwrite_existing);
        for (const auto& [file, content] : files)
            zeltest::WriteFile(dir / file, content);
        return dir / name;
    }
    zeltest::TempDir work;
    zeltest::TempDir other;
};

TEST_F(Programs, BothEditionsShowTheirFrameAndEndWithZero) {
    struct Case {
        const char* program;
        const char* title;
        bool node;
    } cases[] = {{"zel", "Zel:<UNNAMED\\>", false}, {"velmox", "Velmox:<UNNAMED\\>", true}};
    for (const Case& c : cases) {
        ProgramRun run = Launch(ProgramDir() / c.program, work.path());
        EXPECT_EQ(0, run.exitCode) << c.program << "\n" << run.log;
        EXPECT_NE(std::string::npos, run.log.find(std::string("frame title=") + c.title + "\n"))
            << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("messagebox")) << run.log;
        std::vector<int> menu = LoggedIds(run.log, "frame menu=");
        std::vector<int> tools = LoggedIds(run.log, "frame tools=");
        ASSERT_FALSE(menu.empty()) << run.log;
        ASSERT_FALSE(tools.empty()) << run.log;
        for (int id : kNodeEditionLacks)
            EXPECT_EQ(!c.node, Has(menu, id)) << c.program << " menu " << id;
        for (int id : {402, 403, 24337, 24340})
            EXPECT_EQ(!c.node, Has(tools, id)) << c.program << " tool " << id;
        for (int id : {24331, 24332, 24333, 201, 301, 411, 421, 2001})
            EXPECT_TRUE(Has(tools, id)) << c.program << " tool " << id;
    }
}

TEST_F(Programs, DriverIniMissingOrReadOnlyIsToldAndStartGoesOn) {
    fs::path ini = work / "CANDRV.INI";
    fs::remove(ini);
    ProgramRun missing = Launch(ProgramDir() / "velmox", work.path());
    EXPECT_EQ(0, missing.exitCode);
    EXPECT_NE(std::string::npos,
              missing.log.find("caption=Velmox text=File " + ini.string() + " not found\n"))
        << missing.log;

    zeltest::WriteFile(ini, "");
    ::chmod(ini.c_str(), 0444);
    ProgramRun readOnly = Launch(ProgramDir() / "zel", work.path());
    EXPECT_EQ(0, readOnly.exitCode);
    EXPECT_NE(std::string::npos,
              readOnly.log.find("caption=Zel text=File " + ini.string() + " is ReadOnly!!!!\n"))
        << readOnly.log;
    EXPECT_NE(std::string::npos, readOnly.log.find("frame title=Zel"));
}

TEST_F(Programs, WithoutResourceArchiveFatalMessageAndMinusOne) {
    fs::path program = Isolated("zel", {});
    ProgramRun run = Launch(program, work.path());
    EXPECT_EQ(255, run.exitCode) << run.log; // exit(-1)
    EXPECT_NE(std::string::npos,
              run.log.find("style=0x10 level=0 answer=1 caption=Error text=Fatal error while "
                           "loading.\\nCan't find a resource DLL.\\nProgram will terminate."))
        << run.log;
    EXPECT_EQ(std::string::npos, run.log.find("frame title"));
}

TEST_F(Programs, ArchiveOfCountry49IsTheLastFallback) {
    fs::path program = Isolated("velmox", {});
    fs::copy_file(ProgramDir() / "ZELrc.xrs", program.parent_path() / "ZEL49.xrs");
    zeltest::WriteFile(work / "WIN.INI", "[intl]\niCountry=33\n");
    ProgramRun run = Launch(program, work.path());
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("frame title=Velmox"));
}

TEST_F(Programs, BrandingNamesTheProgramAndAnUnfitBrandingEndsIt) {
    fs::path program = Isolated("zel", {{"branding.ini", "[Branding]\nAppNamePro=Custom Tool\n"}});
    fs::copy_file(ProgramDir() / "ZELrc.xrs", program.parent_path() / "ZELrc.xrs");
    ProgramRun named = Launch(program, work.path());
    EXPECT_EQ(0, named.exitCode) << named.log;
    EXPECT_NE(std::string::npos, named.log.find("frame title=Custom Tool:<UNNAMED\\>\n"))
        << named.log;

    zeltest::WriteFile(program.parent_path() / "branding.ini", "[Branding]\nVersion=150\n");
    ProgramRun old = Launch(program, work.path());
    EXPECT_EQ(255, old.exitCode) << old.log;
    EXPECT_NE(std::string::npos,
              old.log.find("caption=Error text=Fatal error in ZUZUDEZ.DLL.\\nProgram will "
                           "terminate.\\n\n"))
        << old.log;
    EXPECT_EQ(std::string::npos, old.log.find("frame title"));
}

TEST_F(Programs, LastProjectOptionWithNothingStoredStartsUnnamed) {
    ProgramRun run = Launch(ProgramDir() / "zel", work.path(), {"-L"});
    EXPECT_EQ(0, run.exitCode) << run.log;
    EXPECT_NE(std::string::npos, run.log.find("frame title=Zel:<UNNAMED\\>\n"));
}

} // namespace

TEST_F(Programs, ProjectLockedByAnotherProgramIsRefusedWithItsHolder) {
    fs::path project = work.path() / "plant";
    fs::create_directories(project);
    zeltest::WriteFile(project / "zel.ini", "[STATISTICS]\r\nZelVersion=3.1\r\nGroups=0\r\n");
    {
        // Another running program holds the project.
        VProjectLock other;
        ASSERT_EQ(VProjectLock::kAcquired, other.Acquire(project.string(), "Velmox"));
        ProgramRun refused = Launch(ProgramDir() / "zel", work.path(), {"plant"});
        EXPECT_EQ(0, refused.exitCode) << refused.log;
        EXPECT_NE(std::string::npos,
                  refused.log.find("text=The project is in use by another program: Velmox"))
            << refused.log;
        EXPECT_EQ("Velmox", zeltest::ReadFile(project / "LOCK.ZEL"));
    }
    // Free again, it opens; the program's lock goes with the program.
    ProgramRun opened = Launch(ProgramDir() / "zel", work.path(), {"plant"});
    EXPECT_EQ(0, opened.exitCode) << opened.log;
    EXPECT_NE(std::string::npos, opened.log.find("frame title=Zel:<plant/>")) << opened.log;
    EXPECT_FALSE(fs::exists(project / "LOCK.ZEL"));
}

TEST_F(Programs, LastProjectOptionReopensTheProjectOfTheLastRun) {
    ProgramRun first = Launch(ProgramDir() / "zel", work.path(), {"line2"});
    EXPECT_EQ(0, first.exitCode) << first.log;
    // A directory without a project becomes a new named project.
    EXPECT_NE(std::string::npos, first.log.find("frame title=Zel:<line2/>")) << first.log;
    zeltest::WriteFile(work.path() / "line2" / "zel.ini", "[STATISTICS]\r\nGroups=0\r\n");
    ProgramRun again = Launch(ProgramDir() / "zel", work.path(), {"/l"});
    EXPECT_EQ(0, again.exitCode) << again.log;
    EXPECT_NE(std::string::npos, again.log.find("frame title=Zel:<line2/>")) << again.log;
}
