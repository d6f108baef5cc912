#pragma once
// Small stand-ins for services the start-up calls whose own modules come
// later: the project directory manager, the busy count, the info window, the
// default network and the network window's close check. Each does
// the least the start-up needs; the later modules replace these calls.

#include <filesystem>
#include <string>

namespace appseam {

/// Fixes the start, program and base directories and the application INI
/// ("VMOXAPP.INI" in the node edition, "ZELAPP.INI" otherwise, in the base directory).
void InitDirectories();
std::filesystem::path BaseDirectory();
std::filesystem::path AppIniPath();

/// The current project: always the unnamed one for now.
bool IsProjectNamed();
std::string ProjectName();
/// Opening a project named on the command line: not available yet (false).
bool OpenProjectByPath(const std::string& path);
bool UseProjectDirectory(const std::string& path);
/// Caption of the main frame for the current project.
std::string Caption(const std::string& appName);
/// Releases the project's lock file (none yet).
void CloseProjectLock();

/// Count of long operations running (0: commands enabled, closing allowed).
int BusyCount();
/// The start-up info window (not there yet).
void ShowInfoWindow(int timeoutMs);
void CloseInfoWindow();
/// The default network of a new project (not there yet).
void CreateDefaultNetwork();
/// The project's message database for the FixLink option (not there yet).
void WriteProjectMessageDatabase();
/// Whether the network window lets the program close (no unsaved data yet: true).
bool NetworkWindowCanClose();

} // namespace appseam
