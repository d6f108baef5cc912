#pragma once
// A CANopen node id.

#include "include/canopen/canopen_defs.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Program-wide option: node ids are shown in hexadecimal ("0x%x") instead of decimal.
/// Default off; the display options of the global configuration load and store it.
extern bool gShowNodeIdHex;

/// A CANopen node number; valid ids are 1..127, 0 means "no node id".
class VNodeId {
public:
    static constexpr uint16_t kNone = 0;                       ///< no node id
    static constexpr uint16_t kMinValid = canopen::kMinNodeId; ///< lowest valid node id
    static constexpr uint16_t kMaxValid = canopen::kMaxNodeId; ///< highest valid node id

    /// A node id holding `id`.
    constexpr VNodeId(uint16_t id = kNone) : mId(id) {}

    /// The node number.
    constexpr uint16_t GetId() const { return mId; }
    /// Sets the node number (no range check; callers test IsValid).
    void Set(uint16_t id) { mId = id; }
    /// True for 1..127.
    constexpr bool IsValid() const { return mId >= kMinValid && mId <= kMaxValid; }

    /// The number as text: "0x%x" when `hex`, else "%d"; the empty text for 0.
    std::string Format(bool hex) const;
    /// Format in the program-wide notation (gShowNodeIdHex).
    std::string GetText() const;

    /// Reads a number like "%i" (decimal, 0x hexadecimal, leading-0 octal) from the start of
    /// the text and returns true; an empty text or one that does not begin with a number
    /// sets 0 and returns false. The range is not checked, but a number outside 0..65535
    /// is stored as 0xFFFF (never valid) rather than wrapped into a valid id.
    bool Parse(std::string_view text);

    friend constexpr bool operator==(VNodeId a, VNodeId b) { return a.mId == b.mId; }

private:
    uint16_t mId;
};
