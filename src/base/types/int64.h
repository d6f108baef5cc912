#pragma once
// A 64-bit integer value of an object (INTEGER40..64, UNSIGNED40..64).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// A 64-bit integer, held little-endian as 8 bytes (low 32 bits first).
class VInt64 {
public:
    /// The value 0.
    VInt64() = default;
    explicit VInt64(int64_t v) : mValue(v) {}

    /// Reads one integer ("%Li": decimal, 0x hexadecimal, leading-0 octal, optional sign)
    /// and returns true only when nothing but white space follows it. A number beyond 64
    /// bits is not ok. Hexadecimal and octal texts may use all 64 bits ("0xFFFFFFFFFFFFFFFF"
    /// reads as -1). The value is whatever was read (0 when nothing was).
    bool ParseText(std::string_view text);
    /// Decimal digits (signed) when `decimal`, else "0x" and lower-case hex digits of the
    /// 64-bit pattern without leading zeros.
    std::string Format(bool decimal) const;

    /// Clears the value, then copies bitLength / 8 bytes (at most 8) from `bytes` into the
    /// low-order bytes; nothing for a negative length or a null buffer.
    void SetFromBuffer(const uint8_t* bytes, int bitLength);
    /// Copies bitLength / 8 bytes (at most 8), low-order byte first, into `buffer`; nothing
    /// for a negative length or a null buffer.
    void CopyToBuffer(uint8_t* buffer, int bitLength) const;

    int64_t GetValue() const { return mValue; }
    void SetValue(int64_t v) { mValue = v; }
    uint32_t GetLow() const { return static_cast<uint32_t>(static_cast<uint64_t>(mValue)); }
    uint32_t GetHigh() const { return static_cast<uint32_t>(static_cast<uint64_t>(mValue) >> 32); }
    /// The 8 bytes, low-order byte first.
    std::array<uint8_t, 8> GetBytes() const;

    friend bool operator==(const VInt64& a, const VInt64& b) { return a.mValue == b.mValue; }

private:
    int64_t mValue = 0;
};
