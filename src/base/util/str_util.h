#pragma once
// Text helpers shared by the whole program: bounded copying into fixed buffers,
// white-space handling of values read from device files, a case-sensitive
// comparison and the number check behind the numeric edit fields.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Copies at most size-1 characters of `source` into `destination` and always terminates
/// (when size is not 0). A null source copies an empty text. Returns `destination` (null
/// for a null destination, which is left alone).
char* StrCopyN(char* destination, const char* source, size_t size);

/// Appends `source` behind the text in `destination` so that the whole text holds at most
/// size-2 characters, and terminates. Returns a pointer to the terminator (null for a
/// null destination). A null source changes nothing. A destination whose text is not
/// terminated within `size` is cut to size-1 characters. Size 0 writes nothing.
char* StrCatN(char* destination, const char* source, size_t size);

/// Case-sensitive comparison in the collation of the current locale: negative, 0 or
/// positive. Null counts as an empty text.
int StrCompare(const char* a, const char* b);

/// True for blank, tab, newline, vertical tab, form feed and carriage return.
inline bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// `destination` receives `source` without any white-space character.
void RemoveWhitespace(std::string_view source, std::string& destination);

/// Trims a name read from a file in place: leading white space and one opening quote
/// (single or double) are skipped, trailing white space is cut (never the first remaining
/// character), then a closing quote equal to the opening one is cut. Returns a pointer
/// into `text` (null for null).
char* TrimAndUnquote(char* text);

/// TrimAndUnquote on a string.
std::string TrimAndUnquote(std::string_view text);

/// True when `text` is empty, or holds exactly one number (hexadecimal digits with an
/// optional "0x" when `hexadecimal`, else decimal; optional sign; white space around it)
/// that lies within [low, high] unless low equals high. The number is taken as a 32-bit
/// value; a number that does not fit into 32 bits is not valid.
bool IsNumberInRange(bool hexadecimal, std::string_view text, int32_t low, int32_t high);
