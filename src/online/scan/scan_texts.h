#pragma once
// What the network scan writes about a device: the texts of the additional
// information of object 0x1000 per device profile, the motor types of object
// 0x6402, and which objects the comparison of a project node leaves out.

#include <cstdint>
#include <string>

class VChannel;

/// The texts for the additional information (high 16 bits of 0x1000) of a profile.
std::string ScanAdditionalInfoText(uint16_t profile, uint16_t info);
/// The motor type name of value 0..11 of object 0x6402; empty for other values.
std::string ScanMotorTypeName(uint32_t value);
/// Whether the comparison of configured and device values leaves the object out: sub-objects
/// of 0x1010/0x1011, the profiles' arrays beyond sub-index 0, dynamic objects unless
/// compared.
bool ScanSkipsInComparison(const VChannel& channel, uint16_t profile, bool compareDynamic);
