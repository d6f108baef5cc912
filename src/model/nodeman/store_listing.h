#pragma once
// What a device can store and restore: the listing of its objects 0x1010 (store
// parameters) and 0x1011 (restore default parameters) as the store page shows it,
// and the signatures that make the device do it.

#include <cstdint>
#include <functional>
#include <vector>

class VReport;

/// The signature written to a sub-index of 0x1010 to make the device store ("save").
inline constexpr uint8_t kStoreSignature[4] = {'s', 'a', 'v', 'e'};
/// The signature written to a sub-index of 0x1011 to make it restore its defaults ("load").
inline constexpr uint8_t kRestoreSignature[4] = {'l', 'o', 'a', 'd'};

/// Reads one object of the device: true with its bytes when the upload succeeded.
using VObjectReader =
    std::function<bool(uint16_t index, uint8_t subIndex, std::vector<uint8_t>& data)>;

/// Appends the store and the restore capabilities to the report: each block starts with
/// the number of entries (sub-index 0); a failed read leaves its lines out, a failed
/// sub-index 0 its whole block.
void ListStoreCapabilities(VReport& report, const VObjectReader& read);
