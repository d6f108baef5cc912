#pragma once
// The file dialogs for device files, with one line under the file list that
// previews the file under the cursor: vendor, product, version and revision, and
// in the save dialog the node id and name a DCF was configured for.
//
//   ui::FileDialogRequest r;            // filter, directory, flags from the caller
//   r.filter = "DCF files|*.DCF|";
//   if (auto path = RunSaveEdsDialog(parent, r)) ...

#include "res/res_ids.h"
#include "toolkit/ui/ui_filedialog.h"

#include <optional>
#include <string>

class wxWindow;

/// Chooses an existing device file; the chosen path, or nothing after Cancel.
std::optional<std::string> RunOpenEdsDialog(wxWindow* parent, ui::FileDialogRequest request);
/// Chooses a device file name to write; the preview shows the node of a DCF too.
std::optional<std::string> RunSaveEdsDialog(wxWindow* parent, ui::FileDialogRequest request);
/// The folder a device file was last chosen from, in these dialogs or the EDS library
/// (the application INI, [PATHS] LastEds); "" when none is remembered or it is gone.
std::string LastEdsFolder();
/// Remembers the folder of `path` (a file or a folder) as the last one used.
void RememberEdsFolder(const std::string& path);
