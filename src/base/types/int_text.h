#pragma once
// Reading integers from the start of a text the way the classic "%i" conversion
// does (optional sign, "0x" hexadecimal, leading-0 octal, else decimal), but
// exactly on every platform: the digits are accumulated in 64 bits without
// signed overflow, and a number too large for 64 bits is reported as such.

#include <cstdint>
#include <string_view>

/// Result of reading one integer from the start of a text.
struct VIntText {
    bool mFound = false;     ///< a number was read
    bool mOverflow = false;  ///< the digits do not fit into 64 bits (magnitude)
    bool mNegative = false;  ///< a minus sign preceded the digits
    uint64_t mMagnitude = 0; ///< the value without its sign (valid when not mOverflow)
    size_t mEnd = 0;         ///< position after the last character that belongs to the number

    /// The value as a signed 64-bit number (two's complement of the magnitude when negative).
    int64_t Signed() const;
    /// True when the value lies in [lo, hi].
    bool InRange(int64_t lo, int64_t hi) const;
    /// True when the value fits into 32 bits, read either as signed or as unsigned
    /// (-2^31 .. 2^32-1), as a 32-bit "%i" target accepts it.
    bool Fits32() const;
};

/// Reads an integer at the start of `text` like "%i": leading white space is skipped, an
/// optional "+" or "-", then "0x"/"0X" followed by hex digits, a "0" followed by octal
/// digits, or decimal digits. Reading stops at the first character that does not fit.
/// "0x" without a hex digit after it reads as the number 0 ending after the "0".
VIntText ReadIntPrefix(std::string_view text);

/// Value of a hexadecimal digit (either case), -1 for any other character.
inline int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// True for the white-space characters of the C locale (blank, tab, CR, LF, VT, FF).
inline bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
