#pragma once
// The numbers behind the device values the network-management sheet edits, and
// the reading of the numeric fields its pages and editors offer.
//
//     uint32_t cobId = 0;
//     if (DeviceNumber(sub1, cobId))          // "$NODEID+0x180" reads as 0x185 on node 5
//         SetDeviceNumber(sub1, cobId | bit); // the text is replaced only when it changes

#include <cstdint>
#include <string>
#include <string_view>

class VChannel;

/// The device value of the entry as a 32-bit number; "$NODEID" expressions are evaluated
/// for the node's id. False (value 0) for a missing entry or a text that is no number.
bool DeviceNumber(const VChannel* channel, uint32_t& value);

/// The device value as a number, `fallback` when it reads as none.
uint32_t DeviceNumberOr(const VChannel* channel, uint32_t fallback);

/// Writes `value` as "0x%lx" into the device value, unless the present text already reads
/// as that number: a value left unchanged keeps its text ("$NODEID+0x180", "241"). True
/// when the text was replaced.
bool SetDeviceNumber(VChannel* channel, uint32_t value);

/// Reads a whole field as an unsigned number from `min` to `max` in the forms of "%i"
/// (decimal, 0x hexadecimal, leading-0 octal); blanks around it are allowed. False for an
/// empty field, one that holds more than the number, and a number outside the range.
bool ReadField(std::string_view text, uint32_t min, uint32_t max, uint32_t& value);
/// The same for a field of hexadecimal digits without prefix (an index "6000").
bool ReadHexField(std::string_view text, uint32_t max, uint32_t& value);

/// "%u" of the number.
std::string DecimalText(uint32_t value);
/// "0x%x" of the number.
std::string HexText(uint32_t value);
