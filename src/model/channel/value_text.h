#pragma once
// Conversions of object value texts: strict integer reading, hexadecimal byte
// strings and the evaluation of "$NODEID" expressions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Reads a whole text as one integer ("%i": decimal, 0x hexadecimal, leading-0 octal,
/// optional sign) and returns it as a 32-bit number (larger numbers wrap). `ok` is true
/// only when a number was read and nothing but white space follows; "" gives 0, not ok.
int32_t ParseIntStrict(std::string_view text, bool& ok);

/// Pairs of hexadecimal digits to bytes, spaces skipped; returns the number of bytes
/// written. Stops with ok false at a character that is neither space nor hex digit, at a
/// lone last digit, or when capacity - 1 bytes are written and more follow. A null text
/// or buffer or a capacity of 0 gives 0, not ok.
size_t HexTextToBytes(const char* text, uint8_t* buffer, size_t capacity, bool& ok);

/// "%02x" per byte into the buffer (zero-terminated); returns twice the length, or 0
/// when the buffer is smaller than that.
size_t BytesToHexText(const uint8_t* bytes, size_t length, char* buffer, size_t capacity);

/// "%02x" per byte as a string.
std::string BytesToHexString(const uint8_t* bytes, size_t length);

/// When the text mentions "$NODEID" (any case) and the node id is valid (1..127), the
/// text is evaluated with that node id and replaced by the result: "0x%lx" when the text
/// held a 0x number, else decimal. The result is truncated toward zero and taken modulo
/// 2^32; a result outside the signed 32-bit range is written as an unsigned number.
/// Returns true when the text was replaced; an evaluation error leaves it unchanged.
bool EvalNodeIdExpression(std::string& text, uint16_t nodeId);
