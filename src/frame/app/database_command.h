#pragma once
// The main window's message-database export and transmit PDO list: the user picks
// the file.

class wxWindow;

/// Asks for the database file (a save dialog, "*.DBC") and exports the network into it
/// under a wait cursor; false when cancelled or nothing was written.
bool ExportDatabaseCommand(wxWindow* parent);

/// Asks for the transmit PDO list's file (a save dialog, "*.INI"; a new file may be named)
/// and writes the list under a wait cursor; false when cancelled or nothing was written.
bool ExportTxPdoListCommand(wxWindow* parent);

/// Installs what the project options' pages need of the exports: the reserved-identifier
/// page's conflict check and identifier report, the concise page's size statistics.
void InstallExportOptionServices();
