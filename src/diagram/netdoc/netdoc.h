#pragma once
// The network documents: the default network of a new project, the empty
// network, the network read from a project file's diagram sections, those
// sections written back, and one node carried through the clipboard files
// (INI.TMP holding its section NODE_0_1, DCF.TMP its DCF) in the private
// temporary directory. Every builder replaces the old tree, leaves the root
// group in gIS and sets the network view to 100 % scrolled to its origin.
//
//     VMemIniFile project;                 // zel.ini, read by the caller
//     const VNetworkLoadResult r = LoadNetwork(project);
//     ...
//     SaveNetwork(project);                // GROUP_<g>, NODE_<g>_<n>, STATISTICS Groups

#include "diagram/network/network.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VDAOGBFunctionBlock;
class VMemIniFile;

// The builders set the zoom and scroll position of the window that shows the network
// through NetworkWindowServices() (base/seams/network_window.h); the network window
// installs them, tests a fake, and a builder without them is a fatal error.

/// The network of a new project: one node box on the root group's bus; the root is active.
void NewDefaultNetwork();
/// A root group without members; nothing is active.
void NewEmptyNetwork();

/// What LoadNetwork built and what of a damaged file it could not read.
struct VNetworkLoadResult {
    int32_t mGroups = 0;
    int32_t mNodes = 0;
    std::vector<std::string> mProblems; ///< one line per damaged part; empty when sound
};

/// The network of an opened project from its diagram sections (see ReadNetworkSections),
/// each node box loading its DCF; one progress step per node. Damaged parts are read as
/// far as they go and shown to the user in one message; the root group is active.
VNetworkLoadResult LoadNetwork(VMemIniFile& project);

/// Writes GROUP_<g> and NODE_<g>_<n> of every box in walk order (each node storing its
/// DCF) and STATISTICS Groups; the number of groups.
int32_t SaveNetwork(VMemIniFile& project);

/// The clipboard files in the private temporary directory.
std::filesystem::path ClipboardIniPath();
std::filesystem::path ClipboardDcfPath();

/// Writes the box's node as section NODE_0_1 of INI.TMP and its DCF as DCF.TMP; false
/// when a file could not be written or the box holds no node.
bool CopyNodeToClipboardFiles(VDAOGBFunctionBlock& box);
/// True when INI.TMP holds a node section.
bool ClipboardFilesHoldNode();
/// Reads NODE_0_1 of INI.TMP into the box, its node loading DCF.TMP; false when INI.TMP
/// holds no node section.
bool PasteNodeFromClipboardFiles(VDAOGBFunctionBlock& box);

/// The most problem lines a message of a damaged network shows: a taller message would
/// leave the screen.
constexpr size_t kShownNetworkProblems = 40;

/// The text shown for a damaged network section, one line per problem up to
/// kShownNetworkProblems, then how many more there are.
std::string DamagedNetworkText(const std::vector<std::string>& problems);
