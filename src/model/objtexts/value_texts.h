#pragma once
// Value texts of object-dictionary entries by data type: the form a value takes
// in the object browser's value field (decimal or hexadecimal), and the bytes an
// SDO transfer carries for a text and back. Integers of 8 to 64 bits, REAL32 and
// REAL64, octet strings, visible and unicode strings, domains.
//
//     FormatValueText(6, kDisplayHex, "100");      // "0x64"
//     std::vector<uint8_t> bytes;
//     EncodeValueText(8, "1.5", bytes);             // 00 00 c0 3f

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// Display bases of a value.
constexpr int kDisplayDecimal = 0;
constexpr int kDisplayHex = 1;

/// True for the data types whose values can be shown in either base: the integers
/// (1..7, 16, 18..27) and the program's record types 32..35.
bool CanShowBase(uint32_t dataType);

/// The text in the given base. Only a text that reads as exactly one integer of the type
/// (blanks around allowed) is rewritten: "%lld" or "0x%llx" of its bit pattern, signed types
/// sign-extended in decimal; an octet string is rewritten as its hex byte pairs in either
/// base. Any other text (a unit after the number, a value outside the type, REAL32, REAL64,
/// strings), or a base other than 0 and 1, comes back unchanged.
std::string FormatValueText(uint32_t dataType, int base, const std::string& text);

/// The bytes an SDO write sends for the text: integers little-endian in the type's size,
/// REAL32 and REAL64 in IEEE form ("0x" and hex digits being the bit pattern), octet strings from
/// hex byte pairs, strings and domains as they stand. False (bytes empty) when the text does not
/// read as a value of the type.
bool EncodeValueText(uint32_t dataType, const std::string& text, std::vector<uint8_t>& bytes);

/// The text of uploaded bytes in the base (integers, REAL32, REAL64, octet strings, strings
/// up to their first zero byte).
std::string DecodeValueBytes(uint32_t dataType, const uint8_t* data, size_t length, int base);
