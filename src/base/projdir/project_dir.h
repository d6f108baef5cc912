#pragma once
// The project directory manager: the program's fixed directories (program, start,
// base, EDS, backup), the current project directory with its lock, the
// application INI, and the operations that open, create, re-target, copy and back
// up project directories. A project is a directory holding "zel.ini".
//
// There is always a current project: the unnamed one (a directory "UNNAMED" of
// the user's data directory that this program holds locked, so two programs never share
// or empty each other's) or a named, locked directory.
//
//     gInitDirectories();                    // at start-up
//     if (gOpenProject("plant/line1")) ...   // relative to the base directory
//     gCloseProject();                       // at shut-down

// What the manager needs of the rest of the program comes through
// ProjectDirServices() (base/seams/project_dir_services.h).

#include <string>
#include <string_view>

/// File names of a project.
constexpr const char* kProjectIniName = "zel.ini";
constexpr const char* kNodeListName = "NODELIST.ZEL";
constexpr const char* kUnnamedDirName = "UNNAMED";
/// The project name of the unnamed project.
constexpr const char* kUnnamedProjectName = "UNNAMED\\";
/// The project's list of reserved CAN identifiers.
constexpr const char* kReservedIdFileName = "DBT.INI";

/// Whether `name` (a plain file name) is one of the files a project directory holds for
/// itself (its INI, node list, lock file, reserved identifiers) or names no file ("." or
/// ".."), in any letter case: no node's DCF may have such a name, or saving the node would
/// write over the project's own file.
bool gIsProjectOwnFileName(std::string_view name);

/// Start-up: program, start and base directories (the parent of the start directory when
/// the program was started from its own directory), the application INI in the user's
/// Windows directory, the EDS and backup directories from `PATHS` (by default "EDS" and
/// "BACKUP" of the user's data directory), then a new unnamed project.
/// The current directory is restored at the end. False when no unnamed project could be
/// made ready.
bool gInitDirectories();
/// Only the fixed directories and the application INI (no project is touched).
void gInitFixedDirectories();

std::string gGetProgramDirectory();
std::string gGetStartDirectory();
std::string gGetBaseDirectory();
/// The EDS folder (the directory base VDirKind::kEds, which it follows).
std::string gGetEdsDirectory();
/// Makes `folder` (the text of [PATHS] "EDS", "" for the default) the EDS folder: it is
/// found as at start-up and becomes the EDS directory base. Answers the folder in use.
std::string gSetEdsDirectory(const std::string& folder);
std::string gGetBackupDirectory();
/// The user's data directory that holds the unnamed projects (and, by default, the backups
/// and the EDS library).
std::string gGetDataDirectory();
/// The application INI, absolute ("VMOXAPP.INI" in the node edition, else "ZELAPP.INI",
/// in the user's Windows directory).
std::string gGetAppIniName();

/// The project name relative to the base directory with a trailing '/', or "UNNAMED\"
/// for the unnamed project.
std::string gGetProjectName();
/// The absolute project directory with a trailing '/', or "UNNAMED\" for the unnamed one.
std::string gGetProjectDirectory();
/// The directory the project's files are in (the unnamed project's own directory too),
/// absolute and without trailing '/'.
std::string gGetProjectPath();
bool gIsProjectNamed();
/// True when the current project's lock is held.
bool gIsProjectLocked();

/// Switches to a new unnamed project: the previous project's lock is released, the
/// unnamed directory is locked and emptied. False when none could be made ready.
bool gNewProject();
/// True when `path` may be a project directory (not the program, EDS or an unnamed
/// directory); a refusal is shown.
bool gCheckProjectDirectory(const std::string& path);
/// True when `path` (relative to the base directory or absolute) is the named project this
/// program holds.
bool gIsCurrentProject(const std::string& path);
/// Opens the project directory `path` (relative to the base directory or absolute):
/// it must hold "zel.ini" and not be locked by another program. False (and the
/// current project unchanged) otherwise, after showing why. The project this program
/// already holds opens silently (its lock is kept).
bool gOpenProject(const std::string& path);
/// The picker, then gOpenProject, until a project opened or the picker was cancelled.
bool gChooseAndOpenProject();
/// Makes `path` (created when missing) the current, named project when it holds no
/// project INI yet.
bool gUseProjectDirectory(const std::string& path);
/// Save as: the picker chooses the target, which is locked and made current. The open
/// project stays current and locked when the choice is cancelled or refused.
bool gChooseSaveAsDirectory();

/// Copies `source` to `target` (beside, then renamed over), overwriting. A failure is
/// logged and shown once per `reported` flag.
bool gCopyFile(const std::string& target, const std::string& source, bool& reported);
/// Copies every file of `source` except the lock file into `target`.
bool gCopyDirectory(const std::string& source, const std::string& target);
/// The backup folder of the current project (one per project directory) in the backup
/// directory; "" for the unnamed project.
std::string gBackupFolder();
/// When `OPTIONS`/`BACKUP` of the application INI is on: copies the named project into its
/// backup folder. False when a copy failed.
bool gBackupProject();
/// A yes/no value of an INI file: "J", "Y" true, "N" false (first letter after blanks,
/// any case), else a number ("%i", non-zero true); `def` for empty or other text.
bool gReadIniBool(const std::string& section, const std::string& key, bool def,
                  const std::string& file);

/// Application name, ":<", project name, ">", and " (RO)" when not unlocked.
std::string gGetCaption(const std::string& appName);
/// Tells the caption, writes `LASTCFG`/`LastProject` for a named project and the base
/// directory to the system INI.
void gUpdateProjectCaption(const std::string& appName);
/// Shut-down: the last project is written, the lock released.
void gCloseProject();
/// Resets the module (tests): releases the lock, forgets the project and directories.
void gResetProjectDirectoriesForTesting();
