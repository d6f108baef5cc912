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
#include <optional>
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

/// Environment changes of a started program: a value, or nothing to remove the variable.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// Runs `argv` in `work` with `env` changed; kills it after 60 s (a hang counts as a
/// failure). The exit status, or -signal.
int RunIn(const std::vector<std::string>& argv, const fs::path& work, const EnvChanges& env) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(work.c_str());
        for (const auto& [name, value] : env) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << argv[0] << " did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
}

/// Starts `program` in `work` with the changed environment, its message boxes logged into
/// `logDir` and its frame closed after start-up.
ProgramRun LaunchWith(const fs::path& program, const fs::path& work, std::vector<std::string> args,
                      EnvChanges env, const fs::path& logDir) {
    const fs::path log = logDir / "ui.log";
    env.push_back({"ZEL_UI_TEST_LOG", log.string()});
    std::error_code ec;
    fs::remove(log, ec);
    env.push_back({"ZEL_UI_TEST_AUTOCLOSE", "1"});
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProgramRun run;
    run.exitCode = RunIn(argv, work, env);
    if (fs::exists(log))
        run.log = zeltest::ReadFile(log);
    return run;
}

/// Starts `program` in `work` with a private system directory there.
ProgramRun Launch(const fs::path& program, const fs::path& work,
                  std::vector<std::string> args = {}) {
    return LaunchWith(program, work, std::move(args), {{"ZEL_SYSTEM_DIR", work.string()}}, work);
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

/// Names, kinds, sizes and times of everything in `dir` but the build directories.
std::map<std::string, std::string> TreeState(const fs::path& dir) {
    std::map<std::string, std::string> state;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = fs::relative(it->path(), dir).string();
        if (it.depth() == 0 && (name == ".git" || name.rfind("build", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        std::string what = it->is_directory() ? "dir" : std::to_string(it->file_size());
        what += " " + std::to_string(it->last_write_time().time_since_epoch().count());
        state[name] = what;
    }
    return state;
}

TEST_F(Programs, RunAsTheBuildScriptDoesItLeavesTheCheckoutAlone) {
    // As ./build.sh run: the install step, then the program started in the checkout, for a
    // user whose home holds nothing of the programs yet.
    const fs::path source = ZEL_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(source / "tools" / "install-user-files.sh"));
    const fs::path home = other.path() / "home";
    fs::create_directories(home);
    const EnvChanges env = {{"HOME", home.string()},
                            {"XDG_CONFIG_HOME", std::nullopt},
                            {"XDG_DATA_HOME", std::nullopt},
                            {"ZEL_SYSTEM_DIR", std::nullopt}};
    const auto before = TreeState(source);
    ASSERT_EQ(0, RunIn({"/bin/bash", (source / "tools" / "install-user-files.sh").string()}, source,
                       env));
    const fs::path config = home / ".config" / "trelvandor";
    EXPECT_EQ(zeltest::ReadFile(source / "ZELAPP.INI"), zeltest::ReadFile(config / "ZELAPP.INI"));
    EXPECT_TRUE(fs::exists(config / "VMOXAPP.INI"));
    EXPECT_TRUE(fs::exists(config / "CANDRV.INI"));
    for (const char* program : {"zel", "velmox"}) {
        ProgramRun run = LaunchWith(ProgramDir() / program, source, {}, env, work.path());
        EXPECT_EQ(0, run.exitCode) << program << "\n" << run.log;
        EXPECT_EQ(std::string::npos, run.log.find("messagebox")) << run.log;
    }
    EXPECT_EQ(before, TreeState(source));
    // The settings the programs wrote are the user's; the unnamed projects and the backups lie
    // in the user's data directory.
    EXPECT_NE(std::string::npos, zeltest::ReadFile(config / "ZELAPP.INI").find("AppWndSize"));
    EXPECT_NE(std::string::npos, zeltest::ReadFile(config / "VMOXAPP.INI").find("AppWndSize"));
    const fs::path data = home / ".local" / "share" / "trelvandor";
    EXPECT_TRUE(fs::is_directory(data / "UNNAMED"));
    EXPECT_TRUE(fs::is_directory(data / "BACKUP"));
    EXPECT_TRUE(fs::is_directory(data / "EDS"));
    // A second install keeps what the user has.
    ASSERT_EQ(0, RunIn({"/bin/bash", (source / "tools" / "install-user-files.sh").string()}, source,
                       env));
    EXPECT_NE(std::string::npos, zeltest::ReadFile(config / "ZELAPP.INI").find("AppWndSize"));
}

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
