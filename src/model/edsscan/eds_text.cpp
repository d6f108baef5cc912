#include "model/edsscan/eds_text.h"

#include <algorithm>
#include <cstdint>

namespace {

/// The replacement character, for the bytes Windows-1252 leaves unassigned.
constexpr uint32_t kReplacement = 0xFFFD;

/// Windows-1252's characters of the bytes 0x80..0x9F, 0 for the unassigned ones (0xA0..0xFF
/// are Latin-1's).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t Cp1252(unsigned char c) {
    if (c < 0x80 || c >= 0xA0)
        return c;
    return kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : kReplacement;
}

/// Length of the well-formed UTF-8 sequence at `at` (its character in `cp`), 0 when the
/// bytes there are none: no overlong form, no surrogate, nothing above U+10FFFF.
size_t Utf8Sequence(std::string_view s, size_t at, uint32_t& cp) {
    const auto c = static_cast<unsigned char>(s[at]);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    const size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0 || at + len > s.size())
        return 0;
    uint32_t value = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
    for (size_t k = 1; k < len; ++k) {
        const auto next = static_cast<unsigned char>(s[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (next & 0x3Fu);
    }
    const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    cp = value;
    return len;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::string EdsDisplayText(std::string_view bytes, size_t maxChars) {
    std::string out;
    out.reserve(std::min(bytes.size(), maxChars) + 8);
    size_t chars = 0;
    for (size_t at = 0; at < bytes.size() && chars < maxChars; ++chars) {
        uint32_t cp = 0;
        size_t len = Utf8Sequence(bytes, at, cp);
        if (len == 0) {
            cp = Cp1252(static_cast<unsigned char>(bytes[at]));
            len = 1;
        }
        at += len;
        if (cp < 0x20 || cp == 0x7F)
            cp = ' ';
        AppendUtf8(out, cp);
    }
    return out;
}
