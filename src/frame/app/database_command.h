#pragma once
// The main window's message-database export and transmit PDO list: the user picks
// the file.

#include "toolkit/ui/ui_filedialog.h"

#include <filesystem>
#include <optional>

class wxWindow;

/// The request of an export's save dialog: title and filter texts, the extension added to a
/// name without one, the path must exist.
ui::FileDialogRequest SaveRequest(int title, int filter, const char* defaultExt);

/// Asks for the file of an export with a save dialog that starts where the request's last
/// export went, in the project directory the first time; the chosen path (with the
/// request's extension when it had none), or nothing when cancelled.
std::optional<std::filesystem::path> ChooseExportFile(wxWindow* parent,
                                                      ui::FileDialogRequest& request);

/// Asks for the database file (a save dialog, "*.DBC") and exports the network into it
/// under a wait cursor; false when cancelled or nothing was written.
bool ExportDatabaseCommand(wxWindow* parent);

/// Writes the network's message database into "PRJDB.DBC" in the project directory now,
/// whatever FixLink says, under a wait cursor; false when nothing was written.
bool WriteProjectDatabaseCommand();

/// Asks for the transmit PDO list's file (a save dialog, "*.INI"; a new file may be named)
/// and writes the list under a wait cursor; false when cancelled or nothing was written.
bool ExportTxPdoListCommand(wxWindow* parent);

/// Installs what the project options' pages need of the exports: the reserved-identifier
/// page's conflict check and identifier report, the concise page's size statistics.
void InstallExportOptionServices();
