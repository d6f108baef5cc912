#pragma once
// The services the start-up and the application object call, joined to their
// modules: the project directory manager (base/projdir), the project commands,
// the busy count, the default network and the network window's close check. A
// test may install its own project opener in place of the manager.

#include <filesystem>
#include <functional>
#include <string>

namespace appseam {

/// Fixes the start, program and base directories and the application INI
/// ("VMOXAPP.INI" in the node edition, "ZELAPP.INI" otherwise, in the base directory).
void InitDirectories();
std::filesystem::path BaseDirectory();
std::filesystem::path AppIniPath();

/// The current project: the unnamed one until a project was opened by path.
bool IsProjectNamed();
std::string ProjectName();
/// What opens a project directory by path (checks and locks it); installed by
/// the project directory manager. Null removes it.
void SetProjectOpener(std::function<bool(const std::string& path)> opener);
/// Opens the project at `path` through the installed opener; the opened one
/// becomes the named project. False (and nothing changes) without an opener or
/// when it refuses.
bool OpenProjectByPath(const std::string& path);
/// True when `path` names the project that is open now.
bool IsOpenProject(const std::string& path);
/// Loads the network of the project just opened.
void LoadProjectNetwork();
/// The saving prompt before the project is replaced: false when the user cancels.
bool SaveBeforeReplacingProject();
bool UseProjectDirectory(const std::string& path);
/// Caption of the main frame for the current project.
std::string Caption(const std::string& appName);
/// Releases the project's lock file.
void CloseProjectLock();

/// Count of long operations running (0: commands enabled, closing allowed): the
/// diagram's busy count.
int BusyCount();
/// The default network of a new project: one node box on the root group's bus.
void CreateDefaultNetwork();
/// Writes the project's message database when the FixLink option is on.
void WriteProjectMessageDatabase();
/// Help context of the focused diagram box (node box 3513, group box 3514); 0
/// when none is focused.
int FocusedBoxHelpContext();
/// Whether the network window lets the program close (changes saved or given up).
bool NetworkWindowCanClose();

} // namespace appseam
