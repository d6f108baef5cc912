#pragma once
// The main window's message-database export: the user picks the file.

class wxWindow;

/// Asks for the database file (a save dialog, "*.DBC") and exports the network into it
/// under a wait cursor; false when cancelled or nothing was written.
bool ExportDatabaseCommand(wxWindow* parent);
