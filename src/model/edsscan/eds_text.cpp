#include "model/edsscan/eds_text.h"

#include "base/util/utf8.h"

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
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            cp = ' ';
        AppendUtf8(out, cp);
    }
    return out;
}
