#pragma once
// Shared by the scan tests and the scan benchmark: the identity objects a
// simulated device answers the scan with, and a small EDS that describes such
// a device, written into an EDS directory.

#include "sim_od.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace zelsim {

/// Device type of the simulated devices: profile 401 with digital and analog in- and outputs.
constexpr uint32_t kScanSimDeviceType = 0x000F0191;
constexpr uint32_t kScanSimVendor = 0x00000A5C;
constexpr uint32_t kScanSimProduct = 0x00001234;
constexpr const char* kScanSimName = "ScanSim IO";
constexpr const char* kScanSimEdsName = "scansim.eds";

/// Adds 0x1000, 0x1001, 0x1008, 0x1009, 0x100A and the identity object 0x1018 (serial number
/// = node id) to the dictionary.
void AddScanIdentity(VSimObjectDictionary& od, uint8_t nodeId);
/// The text of an EDS that describes the simulated device (device type, name, identity).
std::string ScanSimEdsText();
/// Writes that EDS as kScanSimEdsName into `dir` (created when missing).
void WriteScanSimEds(const std::filesystem::path& dir);

} // namespace zelsim
