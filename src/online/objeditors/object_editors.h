#pragma once
// The single-object editors of the network-management sheet. They work on the
// device values of the node's objects only (the working copy the sheet takes
// over on OK) and never talk to the bus; a locked object is shown with its fields
// disabled. An editor closed with OK and no change leaves every value as it was.
//
//     if (HasObjectEditor(node, 0x1800, 1))
//         RunObjectEditor(page, node, 0x1800, 1, false);

#include <cstdint>

class VNetNode;
class wxWindow;

/// True when the object has an editor of its own: the device type 0x1000, the PDO counts
/// 0x1004, the PDO communication parameters (0x1400..0x15FF, 0x1800..0x19FF), the entries
/// of the PDO mapping objects (0x1600..0x17FF, 0x1A00..0x1BFF, sub-index 1 and above) and
/// the NMT start-up object 0x1F80 of a programmable device (profile 302).
bool HasObjectEditor(const VNetNode& node, uint16_t index, uint8_t subIndex);

/// Runs the editor of the object modally; false when it has none. `locked`: shown only.
bool RunObjectEditor(wxWindow* parent, VNetNode& node, uint16_t index, uint8_t subIndex,
                     bool locked);
