#include "base/util/hex.h"

#include <algorithm>
#include <cstdio>

namespace {

/// Every digit of a 32-bit number, with room for zeros in front.
constexpr int kMaxDigits = 8;

std::string Format(const char* format, uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
    return buffer;
}

std::string FormatWidth(const char* format, uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, std::clamp(digits, 0, kMaxDigits),
                  static_cast<unsigned>(value));
    return buffer;
}

} // namespace

std::string HexLower(uint32_t value) {
    return Format("%x", value);
}

std::string HexUpper(uint32_t value) {
    return Format("%X", value);
}

std::string HexPrefixed(uint32_t value) {
    return Format("0x%x", value);
}

std::string HexPrefixed(uint32_t value, int digits) {
    return FormatWidth("0x%0*x", value, digits);
}

std::string HexPrefixedUpper(uint32_t value) {
    return Format("0x%X", value);
}

std::string HexPrefixedUpper(uint32_t value, int digits) {
    return FormatWidth("0x%0*X", value, digits);
}
