#pragma once
// The hexadecimal forms in which the program writes numbers into reports,
// file entries and names. One function per form, so each form reads the same
// wherever it appears.

#include <cstdint>
#include <string>

/// Lower-case digits without prefix: 0x1a2f -> "1a2f".
std::string HexLower(uint32_t value);
/// Upper-case digits without prefix: 0x1a2f -> "1A2F".
std::string HexUpper(uint32_t value);
/// Lower-case digits after "0x": 0x1a2f -> "0x1a2f".
std::string HexPrefixed(uint32_t value);
/// Lower-case digits after "0x", at least `digits` (0..8) of them, zeros in front:
/// (0x1a, 4) -> "0x001a".
std::string HexPrefixed(uint32_t value, int digits);
/// Upper-case digits after "0x": 0x1a2f -> "0x1A2F".
std::string HexPrefixedUpper(uint32_t value);
/// Upper-case digits after "0x", at least `digits` of them: (0x1a, 4) -> "0x001A".
std::string HexPrefixedUpper(uint32_t value, int digits);
