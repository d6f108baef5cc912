#pragma once
// The bits of a COB-ID entry (sub-index 1 of a PDO communication object, and
// the SYNC, time, emergency and guarding COB-ID objects) and the identifiers
// of the PDOs of the predefined connection set.

#include <cstdint>

namespace canopen {

// ---- bits of a COB-ID entry ----
constexpr uint32_t kCobIdInvalid = 0x80000000u; ///< bit 31: the PDO (or object) is not valid
constexpr uint32_t kCobIdNoRtr = 0x40000000u;   ///< bit 30: no remote frames allowed
constexpr uint32_t kCobIdFrame29 = 0x20000000u; ///< bit 29: a 29-bit identifier
constexpr uint32_t kCobIdMask29 = 0x1FFFFFFFu;  ///< identifier bits of a 29-bit frame
constexpr uint32_t kCobIdMask11 = 0x000007FFu;  ///< identifier bits of an 11-bit frame

// ---- PDOs of the predefined connection set ----
/// Each direction's first four PDOs have a predefined identifier: base + node id.
constexpr unsigned kPredefinedPdoCount = 4;
constexpr uint16_t kCobTxPdo1Base = 0x180;  ///< first transmit PDO: 0x180 + node id
constexpr uint16_t kCobRxPdo1Base = 0x200;  ///< first receive PDO: 0x200 + node id
constexpr uint16_t kCobPdoBaseStep = 0x100; ///< from one predefined PDO's base to the next

/// The identifier base of predefined PDO n (0..3) of the direction.
constexpr uint16_t PredefinedPdoCobBase(bool transmit, unsigned n) {
    return static_cast<uint16_t>((transmit ? kCobTxPdo1Base : kCobRxPdo1Base) +
                                 n * kCobPdoBaseStep);
}

} // namespace canopen
