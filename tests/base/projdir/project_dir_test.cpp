// The project directory manager: the advisory lock file, the unnamed project of
// each running program, opening and re-targeting projects, backups and the
// yes/no values of the application INI.

#include "base/projdir/project_dir.h"
#include "base/projdir/project_lock.h"

#include "base/lang/restext.h"
#include "base/seams/msgbox.h"
#include "base/seams/project_dir_services.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <queue>

bool IsNodeEdition() {
    return false;
}

namespace fs = std::filesystem;

namespace {

/// The manager started in a private base directory; messages are recorded by their
/// resource number (each text is "T<number>") and answered with `answer`.
class ProjectDir : public ::testing::Test {
protected:
    void SetUp() override {
        std::map<int, std::string> texts;
        for (int id = 3733; id <= 3744; ++id)
            texts[id] = "T" + std::to_string(id);
        SetResourceTexts(texts);
        MessageBoxServices().mShow = [this](const VMessage& m) {
            messages.push_back(m.text);
            return answer;
        };
        // Settings and data of this test's own user.
        systemDir.emplace("ZEL_SYSTEM_DIR", (user.path() / "config").c_str());
        dataDir.emplace("XDG_DATA_HOME", (user.path() / "share").c_str());
        sys::SetCurrentDirectory(base.path());
        ProjectDirServices() = {};
        ProjectDirServices().mApplicationName = [] { return std::string("Zel"); };
        ProjectDirServices().mChooseDirectory = [this](int mode, const std::string&) {
            modes.push_back(mode);
            std::optional<std::string> next;
            if (!choices.empty()) {
                next = choices.front();
                choices.pop();
            }
            return next;
        };
        ASSERT_TRUE(gInitDirectories());
    }
    void TearDown() override {
        gResetProjectDirectoriesForTesting();
        ProjectDirServices() = {};
        MessageBoxServices() = {};
        ClearResourceTexts();
    }
    fs::path Project(const std::string& name) {
        fs::path dir = base.path() / name;
        fs::create_directories(dir);
        zeltest::WriteFile(dir / "zel.ini", "[STATISTICS]\r\nZelVersion=3.1\r\n");
        return dir;
    }
    bool Shown(const std::string& prefix) const {
        for (const auto& m : messages)
            if (m.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    fs::path Data() const { return fs::weakly_canonical(user.path() / "share" / "trelvandor"); }

    zeltest::TempDir base;
    zeltest::TempDir user;
    std::optional<zeltest::ScopedEnv> systemDir, dataDir;
    std::vector<std::string> messages;
    std::vector<int> modes;
    std::queue<std::string> choices;
    int answer = msgbox::kIdOk;
};

TEST_F(ProjectDir, StartsUnnamedInTheUserDataDirectoryAndLeavesTheBaseAlone) {
    EXPECT_FALSE(gIsProjectNamed());
    EXPECT_EQ(kUnnamedProjectName, gGetProjectName());
    EXPECT_EQ(kUnnamedProjectName, gGetProjectDirectory());
    EXPECT_EQ(Data() / "UNNAMED", fs::path(gGetProjectPath()));
    EXPECT_TRUE(gIsProjectLocked());
    EXPECT_EQ("Zel", zeltest::ReadFile(Data() / "UNNAMED" / "LOCK.ZEL"));
    EXPECT_EQ("Zel:<UNNAMED\\>", gGetCaption("Zel"));
    EXPECT_EQ(user.path() / "config" / "ZELAPP.INI", fs::path(gGetAppIniName()));
    EXPECT_EQ(Data() / "BACKUP", fs::path(gGetBackupDirectory()));
    EXPECT_EQ(Data() / "EDS", fs::path(gGetEdsDirectory()));
    EXPECT_TRUE(fs::is_directory(Data() / "EDS"));
    gUpdateProjectCaption("Zel");
    gCloseProject();
    EXPECT_TRUE(fs::is_empty(base.path())); // nothing lands where the program started
}

TEST_F(ProjectDir, LockIsHeldByItsOpenFileOnlyAndGoesWithTheProject) {
    fs::path dir = Project("p");
    VProjectLock first;
    ASSERT_EQ(VProjectLock::kAcquired, first.Acquire(dir.string(), "Velmox"));
    VProjectLock second;
    std::string holder;
    EXPECT_EQ(VProjectLock::kHeldElsewhere, second.Acquire(dir.string(), "Zel", &holder));
    EXPECT_EQ("Velmox", holder);
    first.Release();
    EXPECT_FALSE(fs::exists(dir / "LOCK.ZEL"));
    EXPECT_EQ(VProjectLock::kAcquired, second.Acquire(dir.string(), "Zel"));
}

TEST_F(ProjectDir, LockFileOfACrashedProgramIsTakenOver) {
    fs::path dir = Project("p");
    pid_t child = fork();
    if (child == 0) {
        VProjectLock lock;
        lock.Acquire(dir.string(), "Crashed");
        _exit(0); // ends without releasing: the file stays, the lock goes
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(fs::exists(dir / "LOCK.ZEL"));
    EXPECT_TRUE(gOpenProject(dir.string())) << (messages.empty() ? "" : messages.back());
    EXPECT_EQ("Zel", zeltest::ReadFile(dir / "LOCK.ZEL"));
}

TEST_F(ProjectDir, ProjectLockedByAnotherProgramIsRefusedWithItsHolder) {
    fs::path dir = Project("p");
    VProjectLock other;
    ASSERT_EQ(VProjectLock::kAcquired, other.Acquire(dir.string(), "Other Tool"));
    EXPECT_FALSE(gOpenProject("p"));
    EXPECT_TRUE(Shown("T3744Other Tool"));
    EXPECT_FALSE(gIsProjectNamed());
    EXPECT_TRUE(gIsProjectLocked()); // the unnamed project stays current and held
}

TEST_F(ProjectDir, OpeningTheProjectThisProgramHoldsKeepsItsLockSilently) {
    const fs::path dir = Project("p");
    ASSERT_TRUE(gOpenProject("p"));
    EXPECT_EQ("p/", gGetProjectName());
    for (const std::string& again : {std::string("p"), dir.string(), dir.string() + "/"}) {
        SCOPED_TRACE(again);
        EXPECT_TRUE(gIsCurrentProject(again));
        EXPECT_TRUE(gOpenProject(again));
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_TRUE(gIsProjectLocked());
        EXPECT_EQ("Zel", zeltest::ReadFile(dir / "LOCK.ZEL"));
    }
    EXPECT_FALSE(gIsCurrentProject(Project("q").string()));
    // Another program still cannot take it.
    VProjectLock other;
    EXPECT_EQ(VProjectLock::kHeldElsewhere, other.Acquire(dir.string(), "Other"));
}

TEST_F(ProjectDir, DirectoryWithoutProjectIniIsNoProject) {
    fs::create_directories(base.path() / "empty");
    EXPECT_FALSE(gOpenProject("empty"));
    EXPECT_TRUE(Shown("T3741"));
    EXPECT_FALSE(gIsProjectNamed());
}

TEST_F(ProjectDir, TwoProgramsNeverShareOrEmptyAnUnnamedDirectory) {
    // Another program holds the first unnamed directory with a file in it.
    fs::path firstUnnamed = gGetProjectPath();
    ASSERT_TRUE(gOpenProject(Project("p").string())); // releases ours
    VProjectLock other;
    ASSERT_EQ(VProjectLock::kAcquired, other.Acquire(firstUnnamed.string(), "Other"));
    zeltest::WriteFile(firstUnnamed / "D001.DCF", "theirs");
    ASSERT_TRUE(gNewProject());
    EXPECT_NE(firstUnnamed, fs::path(gGetProjectPath()));
    EXPECT_EQ("theirs", zeltest::ReadFile(firstUnnamed / "D001.DCF"));
    EXPECT_EQ(kUnnamedProjectName, gGetProjectName());
    // Our own unnamed directory starts empty each time.
    zeltest::WriteFile(fs::path(gGetProjectPath()) / "D002.DCF", "ours");
    ASSERT_TRUE(gNewProject());
    EXPECT_FALSE(fs::exists(fs::path(gGetProjectPath()) / "D002.DCF"));
}

TEST_F(ProjectDir, ProgramEdsAndUnnamedDirectoriesAreNoProjects) {
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {gGetProgramDirectory(), "T3738"},
        {gGetEdsDirectory(), "T3739"},
        {(Data() / "UNNAMED").string(), "T3742"},
        {(Data() / "UNNAMED.3").string(), "T3742"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        messages.clear();
        EXPECT_FALSE(gCheckProjectDirectory(c.path));
        EXPECT_TRUE(Shown(c.message));
    }
    EXPECT_TRUE(gCheckProjectDirectory((base.path() / "plant").string()));
}

TEST_F(ProjectDir, CancelledSaveAsKeepsTheOpenProjectLocked) {
    fs::path dir = Project("p");
    ASSERT_TRUE(gOpenProject("p"));
    EXPECT_FALSE(gChooseSaveAsDirectory());
    EXPECT_EQ(std::vector<int>{1}, modes);
    EXPECT_TRUE(gIsProjectLocked());
    EXPECT_EQ("p/", gGetProjectName());
    VProjectLock other;
    EXPECT_EQ(VProjectLock::kHeldElsewhere, other.Acquire(dir.string(), "Other"));
}

TEST_F(ProjectDir, SaveAsTakesANewDirectoryAndReleasesTheOldOne) {
    fs::path old = Project("p");
    ASSERT_TRUE(gOpenProject("p"));
    Project("q");
    choices.push((base.path() / "q").string()); // holds a project: asked, refused
    choices.push((base.path() / "new" / "r").string());
    answer = msgbox::kIdNo;
    ASSERT_TRUE(gChooseSaveAsDirectory());
    EXPECT_TRUE(Shown((base.path() / "q").string()));
    EXPECT_EQ("new/r/", gGetProjectName());
    EXPECT_TRUE(fs::exists(base.path() / "new" / "r" / "LOCK.ZEL"));
    EXPECT_FALSE(fs::exists(old / "LOCK.ZEL"));
}

TEST_F(ProjectDir, ChooseAndOpenRepeatsUntilAProjectOpens) {
    Project("p");
    fs::create_directories(base.path() / "empty");
    choices.push((base.path() / "empty").string());
    choices.push((base.path() / "p").string());
    EXPECT_TRUE(gChooseAndOpenProject());
    EXPECT_EQ((std::vector<int>{0, 0}), modes);
    EXPECT_TRUE(Shown("T3741"));
    EXPECT_EQ("p/", gGetProjectName());
    EXPECT_FALSE(gChooseAndOpenProject()); // cancelled: p stays
    EXPECT_EQ("p/", gGetProjectName());
}

TEST_F(ProjectDir, UseProjectDirectoryCreatesANewNamedProjectOnly) {
    EXPECT_TRUE(gUseProjectDirectory("fresh"));
    EXPECT_TRUE(fs::is_directory(base.path() / "fresh"));
    EXPECT_EQ("fresh/", gGetProjectName());
    Project("full");
    EXPECT_FALSE(gUseProjectDirectory("full"));
}

TEST_F(ProjectDir, BackupsGoIntoOneFolderPerProject) {
    sys::ProfileWriteString("OPTIONS", "BACKUP", "yes", gGetAppIniName());
    fs::path a = Project("a/plant");
    fs::path b = Project("b/plant");
    zeltest::WriteFile(a / "D001.DCF", "a");
    zeltest::WriteFile(b / "D001.DCF", "b");
    ASSERT_TRUE(gOpenProject(a.string()));
    ASSERT_TRUE(gBackupProject());
    const std::string folderA = gBackupFolder();
    ASSERT_TRUE(gOpenProject(b.string()));
    ASSERT_TRUE(gBackupProject());
    const std::string folderB = gBackupFolder();
    EXPECT_NE(folderA, folderB);
    EXPECT_EQ("a", zeltest::ReadFile(fs::path(folderA) / "D001.DCF"));
    EXPECT_EQ("b", zeltest::ReadFile(fs::path(folderB) / "D001.DCF"));
    EXPECT_FALSE(fs::exists(fs::path(folderB) / "LOCK.ZEL"));
    EXPECT_EQ(fs::path(gGetBackupDirectory()), fs::path(folderB).parent_path());
}

TEST_F(ProjectDir, CopyFailureIsShownOncePerRun) {
    bool reported = false;
    EXPECT_FALSE(
        gCopyFile((base.path() / "x").string(), (base.path() / "missing").string(), reported));
    EXPECT_FALSE(
        gCopyFile((base.path() / "y").string(), (base.path() / "missing").string(), reported));
    EXPECT_TRUE(reported);
    EXPECT_EQ(1u, messages.size());
    EXPECT_TRUE(Shown("T3733"));
}

TEST_F(ProjectDir, YesNoValuesOfTheApplicationIni) {
    struct Case {
        const char* value;
        bool def;
        bool result;
    } cases[] = {
        {"yes", false, true},    {" J", false, true},   {"1", false, true}, {"0x10", false, true},
        {"no", true, false},     {"0", true, false},    {"", false, false}, {"", true, true},
        {"maybe", false, false}, {"maybe", true, true},
    };
    const std::string ini = (base.path() / "bool.ini").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        sys::ProfileWriteString("OPTIONS", "BACKUP", c.value, ini);
        EXPECT_EQ(c.result, gReadIniBool("OPTIONS", "BACKUP", c.def, ini));
    }
}

TEST_F(ProjectDir, BackupDirectoryIsCreatedAndEdsDirectoryMustExist) {
    const std::string ini = gGetAppIniName();
    sys::ProfileWriteString("PATHS", "EDS", (base.path() / "noeds").string(), ini);
    sys::ProfileWriteString("PATHS", "BACKUP", (base.path() / "bk").string(), ini);
    gInitFixedDirectories();
    EXPECT_EQ(fs::path(gGetBaseDirectory()), fs::path(gGetEdsDirectory()));
    EXPECT_TRUE(fs::is_directory(base.path() / "bk"));
    EXPECT_EQ(fs::weakly_canonical(base.path() / "bk"), fs::path(gGetBackupDirectory()));
}

} // namespace
