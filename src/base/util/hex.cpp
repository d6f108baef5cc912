#include "base/util/hex.h"

#include <algorithm>

namespace {

/// Every digit of a 32-bit number.
constexpr int kMaxDigits = 8;

/// The digits of `value` (at least `minDigits`, zeros in front) after `prefix`. Section
/// names of device files are made of these forms, so they are built without printf.
std::string Format(const char* prefix, uint32_t value, int minDigits, const char* digits) {
    char buffer[kMaxDigits];
    int n = 0;
    do {
        buffer[kMaxDigits - 1 - n] = digits[value & 0xF];
        value >>= 4;
        ++n;
    } while (value != 0);
    const int width = std::clamp(minDigits, n, kMaxDigits);
    std::string text(prefix);
    text.append(static_cast<size_t>(width - n), '0');
    text.append(buffer + kMaxDigits - n, static_cast<size_t>(n));
    return text;
}

constexpr const char* kLowerDigits = "0123456789abcdef";
constexpr const char* kUpperDigits = "0123456789ABCDEF";

} // namespace

std::string HexLower(uint32_t value) {
    return Format("", value, 0, kLowerDigits);
}

std::string HexUpper(uint32_t value) {
    return Format("", value, 0, kUpperDigits);
}

std::string HexPrefixed(uint32_t value) {
    return Format("0x", value, 0, kLowerDigits);
}

std::string HexPrefixed(uint32_t value, int digits) {
    return Format("0x", value, digits, kLowerDigits);
}

std::string HexPrefixedUpper(uint32_t value) {
    return Format("0x", value, 0, kUpperDigits);
}

std::string HexPrefixedUpper(uint32_t value, int digits) {
    return Format("0x", value, digits, kUpperDigits);
}
