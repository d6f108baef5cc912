#pragma once
// The network diagram as a whole: the factory that makes node and group
// boxes, the diagram behind node iteration, the default network of a new
// project, and the project sections of every box written and read in walk
// order.
//
//     InstallDiagram();          // at start-up
//     CreateDefaultNetwork();    // one node box on the root group's bus

#include "diagram/grmn/dispobj.h"

#include <string>
#include <vector>

class VMemIniFile;

/// Installs the box factory and the diagram behind node iteration.
void InstallDiagram();
/// Removes both again (tests).
void UninstallDiagram();

/// Frees the current tree and resets the drawing information.
void DeleteNetwork();
/// A new root group (group id 0) holding one node box.
void CreateDefaultNetwork();
/// A new root group without members (the loader fills it).
VDisplayableObject* CreateEmptyRoot();

/// Writes every group's and node box's section in walk order and STATISTICS Groups.
void WriteNetworkSections(VMemIniFile& file, const std::string* dcfPath);
/// What reading the diagram's sections found: the groups and node boxes built and, for a
/// damaged file, one line per part that could not be read as it stands.
struct VNetworkReadReport {
    int32_t mGroups = 0;
    int32_t mNodes = 0;
    std::vector<std::string> mProblems;
};

/// Builds the network from STATISTICS Groups group boxes, each with its GROUP_<g> Nodes
/// node boxes, and reads every box's section in walk order (each node box read is one
/// progress step when `showProgress`). Counts are bounded by the sections the file
/// holds: no more groups than the highest GROUP_<g> and no more node boxes in a group
/// than its highest NODE_<g>_<n>; a count that is not a number counts as 0. A missing
/// section gives a default box, but no more of them than the file holds group and node
/// sections, and the network holds at most 2048 boxes; what a count names beyond that is
/// not read and reported. A file without STATISTICS gives an empty root.
VNetworkReadReport ReadNetworkSections(VMemIniFile& file, const std::string* dcfPath,
                                       bool showProgress = false);

/// True while the project is unnamed and the network holds no node or one blank node.
bool IsNetworkUntouched(bool projectNamed);

/// Lays the whole tree out at (0, 0).
void LayoutNetwork();
