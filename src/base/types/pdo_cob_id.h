#pragma once
// A PDO COB-ID with its flag bits and the PDO's transmission type.

#include "base/types/pdo_transmission_type.h"
#include "include/canopen/cob_id.h"

#include <cstdint>
#include <string_view>

/// COB-ID value: bits 28..0 identifier (10..0 for an 11-bit frame), bit 29 29-bit frame, bit 30
/// remote frames not allowed, bit 31 not valid.
class VPDOCobId {
public:
    static constexpr uint32_t kInvalid = canopen::kCobIdInvalid; ///< bit 31: PDO not valid
    static constexpr uint32_t kNoRtr = canopen::kCobIdNoRtr;     ///< bit 30: no remote frames
    static constexpr uint32_t kFrame29 = canopen::kCobIdFrame29; ///< bit 29: 29-bit identifier
    static constexpr uint32_t kIdMask = canopen::kCobIdMask29;   ///< identifier bits
    static constexpr uint32_t kId11Mask = canopen::kCobIdMask11; ///< 11-bit identifier bits
    static constexpr uint32_t kGroupSize = 220;                  ///< identifiers per priority group
    static constexpr uint32_t kMaxGroupedId = 1760;              ///< last identifier with a group

    /// 0 with bit 31 set (not valid), default transmission type.
    VPDOCobId() = default;
    /// Reads an integer ("%i": decimal, 0x hexadecimal, leading-0 octal) from the start of the
    /// text, ignoring what follows. An empty text, one without a leading number, or a
    /// number outside the 32-bit range gives 0 with bit 31 set.
    explicit VPDOCobId(std::string_view text);
    /// A raw value.
    static VPDOCobId FromValue(uint32_t value) {
        VPDOCobId c;
        c.mValue = value;
        return c;
    }

    /// Extended: (id & 0x1FFFFFFF) | bit 29, else id & 0x7FF; bit 30 set unless remote frames
    /// are allowed; bit 31 clear (valid).
    void Set(uint32_t id, bool remoteAllowed, bool extended);

    bool IsValid() const { return (mValue & kInvalid) == 0; }
    void Invalidate() { mValue |= kInvalid; }
    uint32_t GetValue() const { return mValue; }
    void SetValue(uint32_t value) { mValue = value; }
    /// The identifier bits (value & 0x1FFFFFFF).
    uint32_t GetId() const { return mValue & kIdMask; }
    /// True when bit 29 (29-bit identifier) is set.
    bool IsExtended() const { return (mValue & kFrame29) != 0; }
    /// True when bit 30 (no remote frames) is clear.
    bool IsRemoteAllowed() const { return (mValue & kNoRtr) == 0; }

    VPDOTransmissionType& GetTransmissionType() { return mTransType; }
    const VPDOTransmissionType& GetTransmissionType() const { return mTransType; }
    void SetTransmissionType(const VPDOTransmissionType& t) { mTransType = t; }

    /// (identifier - 1) / 220 for identifiers 1..1760, else -1.
    int GetPriorityGroup() const;

private:
    uint32_t mValue = kInvalid;
    VPDOTransmissionType mTransType;
};
