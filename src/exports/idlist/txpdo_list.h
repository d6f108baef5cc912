#pragma once
// The list of the objects the network's transmit PDOs carry, written as section
// TxPDO of an INI file (other sections of the file stay):
//
//   [TxPDO]
//   Count=0x2
//   1=5, "Speed", 0x185, 16, 6
//   2=5, "Torque", 0x185, 32, 3
//
// Per entry: node id, object name (double quotes made '_'), COB-ID with its flag bits,
// start bit within the PDO, CANopen data type number in hexadecimal.

#include <string>
#include <vector>

class VChannelOwner;

/// Writes the list of the nodes' transmit PDOs into the file; on failure shows
/// "Error writing <path>" and returns false.
bool WriteTxPdoList(const std::string& path, const std::vector<VChannelOwner*>& nodes);
/// The same for the program's network.
bool WriteTxPdoList(const std::string& path);
