#pragma once
// Puts the online tools that are built behind the entry points the diagram and
// the main window call (base/seams/online_services.h).

/// Installs the configuration download, the generic access and LSS sheets and the NMT
/// commands. Called once at program start.
void InstallOnlineTools();
