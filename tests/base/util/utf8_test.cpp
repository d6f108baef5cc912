// The well-formed reading of UTF-8 sequences and the writing of characters.

#include "base/util/utf8.h"

#include <gtest/gtest.h>

namespace {

struct SequenceCase {
    const char* name;
    std::string bytes;
    size_t length;      ///< 0: not a well-formed sequence
    uint32_t character; ///< when well-formed
};

const SequenceCase kSequences[] = {
    {"ASCII", "A", 1, 'A'},
    {"two bytes", "\xC3\xA9", 2, 0xE9},
    {"three bytes", "\xE2\x82\xAC", 3, 0x20AC},
    {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
    {"highest character", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"lone continuation byte", "\x80", 0, 0},
    {"overlong slash", "\xC0\xAF", 0, 0},
    {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
    {"surrogate", "\xED\xA0\x80", 0, 0},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"cut by the end", "\xE2\x82", 0, 0},
    {"second byte no continuation", "\xC3\x41", 0, 0},
    {"Windows-1252 e acute", "\xE9t\xE9", 0, 0},
};

TEST(Utf8, SequencesAreReadOnlyWhenWellFormed) {
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(c.name);
        uint32_t cp = 0xDEADu;
        EXPECT_EQ(Utf8Sequence(c.bytes, 0, cp), c.length);
        if (c.length != 0) {
            EXPECT_EQ(cp, c.character);
        }
    }
    uint32_t cp = 0;
    EXPECT_EQ(Utf8Sequence("ab", 2, cp), 0u); // past the end
}

TEST(Utf8, EveryCharacterWrittenReadsBackAsItself) {
    for (uint32_t cp : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD7FFu, 0xE000u, 0xFFFDu, 0xFFFFu,
                        0x10000u, 0x10FFFFu}) {
        std::string out = "x";
        AppendUtf8(out, cp);
        uint32_t back = 0;
        EXPECT_EQ(Utf8Sequence(out, 1, back), out.size() - 1) << std::hex << cp;
        EXPECT_EQ(back, cp);
    }
}

} // namespace
