#pragma once
// UTF-8 sequences: the well-formed reading of one character and the writing of one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Length of the well-formed UTF-8 sequence at `at` of `s` (its character in `cp`), 0 when
/// the bytes there are none: no overlong form, no surrogate, nothing above U+10FFFF, no
/// sequence cut by the end of `s`.
size_t Utf8Sequence(std::string_view s, size_t at, uint32_t& cp);

/// Appends character `cp` (at most U+10FFFF) to `out` in UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);
