#pragma once
// The bytes an object's value text goes out as on the bus and in the concise
// data, and the texts of floating-point values.

#include <cstddef>
#include <cstdint>
#include <string>

/// Most bytes of an OCTET_STRING value.
constexpr size_t kMaxValueOctets = 255;

/// A value text turned into the bytes of its data type.
struct VValueBytes {
    uint8_t bytes[kMaxValueOctets + 1] = {};
    /// The characters of a string's text, else null (the value is in `bytes`).
    const uint8_t* chars = nullptr;
    uint32_t length = 0;
    /// The text read as a value of the type (an integer that fits the type's bytes).
    bool ok = false;

    const uint8_t* Data() const { return chars ? chars : bytes; }
};

/// REAL32 text: a decimal number, or "0x" and up to 8 hexadecimal digits, the IEEE bit
/// pattern of the value ("0x40490FDB" is pi). False for anything else (trailing white space
/// allowed), for a decimal infinity or NaN and for a number beyond the float range.
bool ParseReal32Text(const std::string& text, float& out);
/// A REAL32 value as text: six decimals, unless these would round it to another value,
/// then as many significant digits as a float holds.
std::string Real32Text(float f);
/// REAL64 text: a decimal number, or "0x" and up to 16 hexadecimal digits, the IEEE bit
/// pattern of the value ("0x400921FB54442D18" is pi). False for anything else, trailing
/// white space allowed, and for a decimal text that is not a finite double ("inf", "1e400").
bool ParseReal64Text(const std::string& text, double& out);
/// A REAL64 value as text: six decimals, unless these would round it to another value,
/// then as many significant digits as a double holds.
std::string Real64Text(double d);
/// The bytes of `text` read as a value of `dataType`, little-endian: the integers of at most
/// 32 bits (BOOLEAN one byte; code 0x17 is read as a second 32-bit unsigned integer), REAL32
/// and REAL64 as IEEE numbers, OCTET_STRING from pairs of hexadecimal digits, the 40- to 64-bit
/// integers; every other type the characters of the text. The result points into `text` for
/// strings: keep the text while it is used.
void EncodeValueText(uint32_t dataType, const std::string& text, VValueBytes& out);
