#pragma once
// The network-management sheet of one node: a modal sheet whose pages work on
// that node through the CAN access object (NMT state and guarding, store and
// restore, and for configuration managers of the project edition the slave list).
// The sheet keeps a working copy of the node's objects (their device values) that
// becomes the configured values only when the sheet ends with OK.
//
//     RunNodeManagementSheet(node); // modal; OK takes the working copy over

#include <cstdint>

class VNetNode;

namespace ui {
class PropertySheet;
}

/// Runs the sheet of the node modally.
void RunNodeManagementSheet(VNetNode& node);

/// Lets the browser page open the single-object editors and refresh the state page.
void InstallNodeManagementSheet();

/// The sheet of the project's node with that id; nothing when there is none.
void RunNodeManagementSheetOf(uint16_t nodeId);

/// Adds the sheet's pages for the node, in their order.
void AddNodeManagementPages(ui::PropertySheet& sheet, VNetNode& node);

/// True when the node gets the configuration-manager page: the project edition, device
/// profile 302 or 405, 0x1F80 a plain object and 0x1F81 with its sub-index 0.
bool IsConfigurationManager(const VNetNode& node);
