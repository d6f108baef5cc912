#include "base/util/hex.h"

#include <cstdio>

namespace {

std::string Format(const char* format, uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(value));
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
