#pragma once
// Texts read from device files, made fit to be shown: device files hold bytes in
// no declared encoding (UTF-8 from newer tools, Windows-1252 from older ones,
// sometimes stray control bytes), while the toolkit takes UTF-8 and shows nothing
// at all for text that is not. Lengths are cut on character boundaries.
//
//   EdsDisplayText("M\xFCller", 40);   // "Müller" (Windows-1252 byte read as such)

#include <cstddef>
#include <string>
#include <string_view>

/// The bytes as UTF-8: well-formed UTF-8 sequences are kept, every other byte is taken
/// as Windows-1252 (its five unassigned bytes become U+FFFD), control characters (C0, DEL
/// and C1, written as UTF-8) become blanks, and the text is cut after `maxChars` characters.
std::string EdsDisplayText(std::string_view bytes, size_t maxChars);
