#include "base/projdir/project_dir.h"

#include "base/diag/debuglog.h"
#include "base/edition/edition.h"
#include "base/filenames/directory_bases.h"
#include "base/lang/resstr.h"
#include "base/projdir/project_lock.h"
#include "base/seams/msgbox.h"
#include "base/seams/project_dir_services.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_profile.h"
#include "res/res_ids.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

/// Unnamed directories tried when others are held by other running programs.
constexpr int kMaxUnnamedDirs = 64;

struct State {
    bool fixed = false;
    std::string program, start, base, eds, backup, appIni;
    std::string data;    ///< the user's data directory: unnamed projects, backups, EDS library
    std::string project; ///< absolute directory of a named project, "" when unnamed
    std::string unnamed; ///< this program's unnamed directory
    VProjectLock lock;
};

State& S() {
    static State state;
    return state;
}

std::string Text(int id) {
    return std::string(VResStr(id).GetText());
}

void Show(const std::string& text) {
    MessageBoxStr(0, text, msgbox::kMbOk);
}

// The project directory services (base/seams/project_dir_services.h) with their defaults.
std::string AppName() {
    const auto& services = ProjectDirServices();
    return services.mApplicationName ? services.mApplicationName() : "Zel";
}

std::optional<std::string> ChooseDirectory(int mode, const std::string& preset) {
    const auto& services = ProjectDirServices();
    return services.mChooseDirectory ? services.mChooseDirectory(mode, preset) : std::nullopt;
}

void PumpMessages() {
    if (ProjectDirServices().mPumpMessages)
        ProjectDirServices().mPumpMessages();
}

bool IsUnlocked() {
    const auto& services = ProjectDirServices();
    return !services.mIsUnlocked || services.mIsUnlocked();
}

void TellCaption(const std::string& caption) {
    if (ProjectDirServices().mCaptionChanged)
        ProjectDirServices().mCaptionChanged(caption);
}

/// The absolute, normalised form of a path given relative to `base`.
std::string Absolute(const std::string& path, const std::string& base) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    fs::path f(p);
    if (f.is_relative())
        f = fs::path(base) / f;
    std::error_code ec;
    fs::path canon = fs::weakly_canonical(f, ec);
    std::string out = (ec ? f.lexically_normal() : canon).string();
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool SameDirectory(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec))
        return true;
    return strcasecmp(Absolute(a, "/").c_str(), Absolute(b, "/").c_str()) == 0;
}

/// The project INI in `dir` ("zel.ini" or "ZEL.INI").
bool HasProjectIni(const std::string& dir) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(dir) / kProjectIniName, ec) ||
           fs::is_regular_file(fs::path(dir) / "ZEL.INI", ec);
}

void WriteLastProject() {
    if (gIsProjectNamed() && !S().appIni.empty())
        sys::ProfileWriteString("LASTCFG", "LastProject", gGetProjectName(), S().appIni);
}

/// The directory becomes the current project, with the lock taken for it.
void SetProjectDirectory(const std::string& dir, VProjectLock lock, bool named) {
    S().lock = std::move(lock);
    S().project = named ? dir : std::string();
    if (!named)
        S().unnamed = dir;
    gSetDirectory(VDirKind::kProject, dir);
    sys::SetCurrentDirectory(dir);
}

/// Locks `dir` for this program; shows who holds it when another does.
bool Lock(const std::string& dir, VProjectLock& lock) {
    std::string holder;
    switch (lock.Acquire(dir, AppName(), &holder)) {
    case VProjectLock::kAcquired:
        return true;
    case VProjectLock::kHeldElsewhere:
        Show(Text(kResProjectLocked) + holder);
        return false;
    case VProjectLock::kCannotCreate:
        break;
    }
    Show(Text(kResCannotCreate) + " " + dir + ": " + std::strerror(errno));
    return false;
}

bool IsUnnamedDirectory(const std::string& path) {
    fs::path p(Absolute(path, S().base));
    if (!SameDirectory(p.parent_path().string(), S().data))
        return false;
    std::string leaf = p.filename().string();
    size_t n = std::strlen(kUnnamedDirName);
    return leaf.size() >= n && strncasecmp(leaf.c_str(), kUnnamedDirName, n) == 0 &&
           (leaf.size() == n || leaf[n] == '.');
}

void EmptyDirectory(const std::string& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().filename() != VProjectLock::kFileName)
            fs::remove(entry.path(), ec);
    }
}

/// Tells the program how the project's caption reads now.
void CaptionChanged() {
    TellCaption(gGetCaption(AppName()));
}

uint32_t Fnv1a(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

/// The EDS folder for the [PATHS] "EDS" text `eds`: "EDS" of the data directory when
/// empty, else relative to the base directory; the base directory when it is no folder.
std::string EdsFolderOf(const std::string& text) {
    State& s = S();
    std::error_code ec;
    std::string eds = text.substr(0, 260);
    std::string folder;
    if (eds.empty()) {
        folder = (fs::path(s.data) / "EDS").string();
        fs::create_directories(folder, ec);
    } else {
        folder = Absolute(eds, s.base);
    }
    return fs::is_directory(folder, ec) ? folder : s.base;
}

} // namespace

void gInitFixedDirectories() {
    State& s = S();
    std::error_code ec;
    s.start = Absolute(sys::CurrentDirectory().string(), "/");
    s.program = Absolute(sys::ProgramDirectory().string(), "/");
    s.base = SameDirectory(s.start, s.program) ? Absolute("..", s.start) : s.start;
    // The program's settings are the user's, and what it makes for itself lies in the
    // user's data directory: the directory the program was started from stays untouched.
    s.data = Absolute(sys::UserDataDirectory().string(), "/");
    s.appIni =
        (sys::WindowsDirectory() / (IsNodeEdition() ? "VMOXAPP.INI" : "ZELAPP.INI")).string();

    s.eds = EdsFolderOf(sys::ProfileGetString("PATHS", "EDS", "", s.appIni));
    std::string backup = sys::ProfileGetString("PATHS", "BACKUP", "", s.appIni).substr(0, 260);
    s.backup = backup.empty() ? (fs::path(s.data) / "BACKUP").string() : Absolute(backup, s.base);
    if (!fs::is_directory(s.backup, ec))
        fs::create_directories(s.backup, ec);
    if (!fs::is_directory(s.backup, ec))
        s.backup = s.data;

    gSetDirectory(VDirKind::kProgram, s.program);
    gSetDirectory(VDirKind::kStart, s.start);
    gSetDirectory(VDirKind::kBase, s.base);
    gSetDirectory(VDirKind::kEds, s.eds);
    gSetDirectory(VDirKind::kBackup, s.backup);
    s.fixed = true;
}

bool gInitDirectories() {
    const fs::path start = sys::CurrentDirectory();
    gInitFixedDirectories();
    bool ready = gNewProject();
    sys::SetCurrentDirectory(start);
    return ready;
}

std::string gGetProgramDirectory() {
    return S().program;
}
std::string gGetStartDirectory() {
    return S().start;
}
std::string gGetBaseDirectory() {
    return S().base;
}
std::string gGetEdsDirectory() {
    if (S().fixed)
        S().eds = gDirectory(VDirKind::kEds);
    return S().eds;
}

std::string gSetEdsDirectory(const std::string& folder) {
    if (!S().fixed)
        gInitFixedDirectories();
    S().eds = EdsFolderOf(folder);
    gSetDirectory(VDirKind::kEds, S().eds);
    return S().eds;
}
std::string gGetBackupDirectory() {
    return S().backup;
}
std::string gGetDataDirectory() {
    return S().data;
}
std::string gGetAppIniName() {
    if (!S().fixed)
        gInitFixedDirectories();
    return S().appIni;
}

bool gIsProjectNamed() {
    return !S().project.empty();
}

bool gIsProjectLocked() {
    return S().lock.IsHeld();
}

std::string gGetProjectName() {
    if (!gIsProjectNamed())
        return kUnnamedProjectName;
    fs::path rel = fs::path(S().project).lexically_relative(S().base);
    std::string name = rel.empty() || *rel.begin() == ".." ? S().project : rel.string();
    return name + "/";
}

std::string gGetProjectDirectory() {
    return gIsProjectNamed() ? S().project + "/" : std::string(kUnnamedProjectName);
}

std::string gGetProjectPath() {
    return gIsProjectNamed() ? S().project : S().unnamed;
}

bool gNewProject() {
    State& s = S();
    if (!s.fixed)
        gInitFixedDirectories();
    WriteLastProject();
    s.lock.Release();
    s.project.clear();
    std::error_code ec;
    // The first unnamed directory no other running program holds.
    for (int n = 1; n <= kMaxUnnamedDirs; ++n) {
        std::string leaf = kUnnamedDirName;
        if (n > 1)
            leaf += "." + std::to_string(n);
        std::string dir = (fs::path(s.data) / leaf).string();
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir, ec)) {
            std::string question = Text(kResUnnamedMissing1) + kUnnamedProjectName +
                                   Text(kResUnnamedMissing2) + "\n" + Text(kResUnnamedMissing3);
            if (MessageBoxStr(0, question, msgbox::kMbYesNo) != msgbox::kIdYes)
                return false;
            fs::create_directories(dir, ec);
            if (!fs::is_directory(dir, ec)) {
                Show(Text(kResUnnamedFailed));
                return false;
            }
        }
        VProjectLock lock;
        if (lock.Acquire(dir, AppName()) != VProjectLock::kAcquired)
            continue;
        EmptyDirectory(dir);
        SetProjectDirectory(dir, std::move(lock), false);
        CaptionChanged();
        return true;
    }
    Show(Text(kResUnnamedFailed));
    return false;
}

bool gCheckProjectDirectory(const std::string& path) {
    const std::string abs = Absolute(path, S().base);
    if (SameDirectory(abs, S().program)) {
        Show(Text(kResIsProgramDir));
        return false;
    }
    if (SameDirectory(abs, S().eds)) {
        Show(Text(kResIsEdsDir));
        return false;
    }
    if (IsUnnamedDirectory(abs)) {
        Show(Text(kResIsUnnamedDir));
        return false;
    }
    return true;
}

namespace {

/// Locks `dir` (absolute) and makes it the open project directory; false (told to the
/// user) when another program holds it.
bool LockAndTake(const std::string& dir) {
    VProjectLock lock;
    if (!Lock(dir, lock))
        return false;
    SetProjectDirectory(dir, std::move(lock), true);
    CaptionChanged();
    return true;
}

/// Makes the project in `dir` (absolute) the open one: it must hold a project INI and
/// take its lock; false (told to the user) otherwise.
bool TakeProjectDirectory(const std::string& dir) {
    if (!HasProjectIni(dir)) {
        Show(Text(kResNoProject) + " " + dir);
        return false;
    }
    return LockAndTake(dir);
}

} // namespace

bool gIsCurrentProject(const std::string& path) {
    return gIsProjectNamed() && !path.empty() &&
           SameDirectory(Absolute(path, S().base), S().project);
}

bool gOpenProject(const std::string& path) {
    WriteLastProject();
    sys::SetCurrentDirectory(S().base);
    if (gIsCurrentProject(path) && gIsProjectLocked()) {
        sys::SetCurrentDirectory(S().project);
        CaptionChanged();
        return true; // ours already: no second lock, no message
    }
    return TakeProjectDirectory(Absolute(path, S().base));
}

bool gChooseAndOpenProject() {
    WriteLastProject();
    sys::SetCurrentDirectory(S().base);
    for (;;) {
        auto chosen = ChooseDirectory(0, gIsProjectNamed() ? S().project : std::string());
        if (!chosen)
            return false;
        if (gCheckProjectDirectory(*chosen) && TakeProjectDirectory(Absolute(*chosen, S().base)))
            return true;
    }
}

bool gUseProjectDirectory(const std::string& path) {
    sys::SetCurrentDirectory(S().base);
    const std::string dir = Absolute(path, S().base);
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec) || HasProjectIni(dir) || !gCheckProjectDirectory(dir))
        return false;
    return LockAndTake(dir);
}

bool gChooseSaveAsDirectory() {
    WriteLastProject();
    const std::string old = S().project;
    sys::SetCurrentDirectory(S().base);
    for (;;) {
        auto chosen = ChooseDirectory(1, gGetProjectName());
        if (!chosen)
            return false; // the open project stays current and locked
        if (!gCheckProjectDirectory(*chosen))
            continue;
        const std::string dir = Absolute(*chosen, S().base);
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            fs::create_directories(dir, ec);
        if (!fs::is_directory(dir, ec)) {
            Show(Text(kResCannotCreate) + " " + dir);
            continue;
        }
        const bool same = !old.empty() && SameDirectory(dir, old);
        if (!same && HasProjectIni(dir) &&
            MessageBoxStr(0, dir + Text(kResOverwriteProject), msgbox::kMbYesNo) != msgbox::kIdYes)
            continue;
        if (same) {
            CaptionChanged();
            return true; // already ours and locked
        }
        VProjectLock lock;
        if (!Lock(dir, lock))
            continue;
        SetProjectDirectory(dir, std::move(lock), true);
        CaptionChanged();
        return true;
    }
}

bool gCopyFile(const std::string& target, const std::string& source, bool& reported) {
    LogPrintf("Copy file <%s> -> <%s> (Actual Path= <%s>)\n", source.c_str(), target.c_str(),
              sys::CurrentDirectory().c_str());
    std::error_code ec;
    const fs::path to(target);
    const fs::path temp = to.parent_path() / ("." + to.filename().string() + ".copy");
    bool ok = fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
    if (ok) {
        fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
        fs::rename(temp, to, ec);
        ok = !ec;
    }
    if (ok)
        return true;
    fs::remove(temp);
    LogPrintf("    had an error !!!!!!!!!!!!!! \n");
    if (!reported) {
        reported = true;
        Show(Text(kResCopyFailed) + source + " -> " + target + ": " + ec.message());
    }
    return false;
}

bool gCopyDirectory(const std::string& source, const std::string& target) {
    bool reported = false;
    bool all = true;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().filename() == VProjectLock::kFileName)
            continue;
        PumpMessages();
        all = gCopyFile((fs::path(target) / entry.path().filename()).string(),
                        entry.path().string(), reported) &&
              all;
    }
    PumpMessages();
    return all && !ec;
}

std::string gBackupFolder() {
    if (!gIsProjectNamed())
        return std::string();
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08x", Fnv1a(S().project));
    return (fs::path(S().backup) / (fs::path(S().project).filename().string() + suffix)).string();
}

bool gBackupProject() {
    if (!gIsProjectNamed() || !gReadIniBool("OPTIONS", "BACKUP", false, S().appIni))
        return true;
    const std::string folder = gBackupFolder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    return gCopyDirectory(S().project, folder);
}

bool gReadIniBool(const std::string& section, const std::string& key, bool def,
                  const std::string& file) {
    std::string value = sys::ProfileGetString(section, key, "", file).substr(0, 18);
    size_t i = value.find_first_not_of(" \t");
    if (i == std::string::npos)
        return def;
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(value[i])));
    if (first == 'J' || first == 'Y')
        return true;
    if (first == 'N')
        return false;
    char* end = nullptr;
    long number = std::strtol(value.c_str() + i, &end, 0);
    if (end == value.c_str() + i)
        return def;
    return number != 0;
}

std::string gGetCaption(const std::string& appName) {
    const bool unlocked = IsUnlocked();
    return appName + ":<" + gGetProjectName() + ">" + (unlocked ? "" : " (RO)");
}

void gUpdateProjectCaption(const std::string& appName) {
    TellCaption(gGetCaption(appName));
    WriteLastProject();
    sys::ProfileWriteString("Trelvandor", "InstallBase", S().base, sys::SystemIniPath());
}

void gCloseProject() {
    WriteLastProject();
    S().lock.Release();
}

void gResetProjectDirectoriesForTesting() {
    S().lock.Release();
    S() = State();
}
