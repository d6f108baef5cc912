#pragma once
// The main window's message-database export: the user picks the file.

#include "toolkit/ui/ui_filedialog.h"

#include <filesystem>
#include <optional>

class wxWindow;

/// Asks for the file of an export with a save dialog that starts where the request's last
/// export went, in the project directory the first time; the chosen path (with the
/// request's extension when it had none), or nothing when cancelled.
std::optional<std::filesystem::path> ChooseExportFile(wxWindow* parent,
                                                      ui::FileDialogRequest& request);

/// Asks for the database file (a save dialog, "*.DBC") and exports the network into it
/// under a wait cursor; false when cancelled or nothing was written.
bool ExportDatabaseCommand(wxWindow* parent);
