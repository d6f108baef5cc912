#pragma once
// What the simulated-node program offers beyond the configuration download:
// one object of each basic data type, the identity object of an LSS slave, and
// the record of every frame the program heard, written by the program and read
// back by the tests.

#include "libs/qbxdrv/qbxdrv.h"
#include "sim_lss.h"
#include "sim_od.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelsim {

/// The LSS address of the program's LSS slave.
inline constexpr VLssAddress kSimLssAddress{0x000001A5, 0x00C0FFEE, 0x00020003, 0x80000001};

/// Index of the typed object of CANopen data type `code` (1 Boolean .. 9 String).
constexpr uint16_t TypedObjectIndex(uint8_t code) {
    return static_cast<uint16_t>(0x2100 + code);
}
/// The value a typed object starts with (the float is 1.5, the string "sim node").
std::vector<uint8_t> TypedObjectValue(uint8_t code);
/// Objects 0x2101..0x2109, sub-index 0, one of each type 1..9, readable and writable; the
/// numbers take exactly their length, the string any length up to 255 bytes.
void AddTypedObjects(VSimObjectDictionary& od);
/// The identity object 0x1018 (sub-indices 1..4) of the address.
void AddIdentity(VSimObjectDictionary& od, const VLssAddress& address);

/// A frame the program heard or sent, with the bit rate (kbit/s) of the bus then.
struct VHeardFrame {
    uint32_t kbit = 0;
    QbxFrame frame{};
    bool sent = false; ///< sent by one of the program's nodes
};

/// What went over the bus and the LSS slave's stored configuration (0xFF: none stored).
struct VHeard {
    std::vector<VHeardFrame> frames;
    uint8_t storedNodeId = 0xFF;
    uint8_t storedBitIndex = 0xFF;
    /// The frames on one identifier, in order.
    std::vector<VHeardFrame> On(uint32_t id) const;
};

/// Text form of the frames heard and the stored configuration, and back.
std::string FormatHeard(const std::vector<VHeardFrame>& frames, uint8_t storedNodeId,
                        uint8_t storedBitIndex);
VHeard ParseHeard(const std::string& text);

} // namespace zelsim
