#pragma once
// The layer-2 device description editor over the description gL2EDS(): the
// description dialog with its file commands, the PDO list and one PDO's dialog.

#include "model/l2eds/l2eds.h"

class wxWindow;

/// Edits one PDO in dialog kDlgL2Pdo; on OK `pdo` takes what was entered and true is
/// answered. A failed check keeps the dialog open with its message.
bool EditL2Pdo(wxWindow* parent, Vl2pdo& pdo);

/// Edits a copy of the PDO list of `eds` in dialog kDlgL2PdoList; on OK the copy replaces
/// the list (and sets the modified flag when something changed). True on OK.
bool EditL2PdoList(wxWindow* parent, VL2EDS& eds);

/// Runs the description dialog kDlgL2Eds over gL2EDS() with the main window as parent.
/// The description is cleared, file name included, before and after.
void ShowL2EDSEditor();
