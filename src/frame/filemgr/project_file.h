#pragma once
// Saving and loading a whole project: the project INI "zel.ini" (version, the
// diagram's sections in walk order, the group count, the global configuration),
// each node's DCF and the node list "NODELIST.ZEL". Needs no display.
//
//     VProjectSaveResult r = SaveProjectFiles(gGetProjectPath());
//     if (!r.ok) ...                 // r.failures names each file not written
//     LoadProjectFiles(gGetProjectPath(), askPassword);

#include <functional>
#include <string>
#include <vector>

/// The program version written to STATISTICS ZelVersion.
constexpr const char* kProjectFileVersion = "3.1";

/// How a save ended.
struct VProjectSaveResult {
    bool ok = true;                    ///< every file was written
    std::vector<std::string> failures; ///< "Error writing <file>" per failure, in order
};

/// Gives every node a DCF file name no other node of the network has (names compare
/// without regard to case): a later node that shares a name gets "<stem>_<n>.DCF".
/// Returns the number of nodes renamed.
int MakeDcfNamesUnique();
/// The node list: key the node id ("%d"), value `projectDirectory` (a '/' added when it
/// ends in none) and the node's DCF name, for every node with id 1..127 in network order.
std::string NodeListText(const std::string& projectDirectory);
/// Writes "zel.ini" in `dir` (replacing the old one only once the new one is complete),
/// every node's DCF, then "NODELIST.ZEL". Failures are listed and shown together in one
/// message (level 0); files that could not be written keep their previous content.
VProjectSaveResult SaveProjectFiles(const std::string& dir, const std::string& nodeListDirectory);
/// Reads "zel.ini" of `dir`: the global configuration, then the network (each node's DCF).
/// `mayOpen` runs after the password was read (it asks for it) and decides whether the
/// project may be opened; when it refuses, the network is left empty. Once opened, the
/// parts of a damaged network section and of damaged DCFs that could not be read are
/// shown in one message (level 0). False when the file is missing or unreadable (which is
/// shown), or the open was refused.
bool LoadProjectFiles(const std::string& dir, const std::function<bool()>& mayOpen);
