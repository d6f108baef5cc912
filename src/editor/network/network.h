#pragma once
// The network diagram as a whole: the factory that makes node and group
// boxes, the diagram behind node iteration, the default network of a new
// project, and the project sections of every box written and read in walk
// order.
//
//     InstallDiagram();          // at start-up
//     CreateDefaultNetwork();    // one node box on the root group's bus

#include "editor/grmn/dispobj.h"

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
/// Builds the network from the sections GROUP_<g> (Nodes node boxes each) and reads every
/// box's section in walk order; a file without group sections gives an empty root.
void ReadNetworkSections(VMemIniFile& file, const std::string* dcfPath);

/// True while the project is unnamed and the network holds no node or one blank node.
bool IsNetworkUntouched(bool projectNamed);

/// Lays the whole tree out at (0, 0).
void LayoutNetwork();
