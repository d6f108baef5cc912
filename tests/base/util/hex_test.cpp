// The hexadecimal forms of numbers.

#include <gtest/gtest.h>

#include <string>

#include "base/util/hex.h"

TEST(Hex, EveryFormOfSomeNumbers) {
    struct Case {
        uint32_t value;
        const char* lower;
        const char* upper;
        const char* prefixed;
        const char* prefixedUpper;
    } cases[] = {
        {0x0, "0", "0", "0x0", "0x0"},
        {0x1a2f, "1a2f", "1A2F", "0x1a2f", "0x1A2F"},
        {0xFFFFFFFFu, "ffffffff", "FFFFFFFF", "0xffffffff", "0xFFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexLower(c.value), c.lower);
        EXPECT_EQ(HexUpper(c.value), c.upper);
        EXPECT_EQ(HexPrefixed(c.value), c.prefixed);
        EXPECT_EQ(HexPrefixedUpper(c.value), c.prefixedUpper);
    }
}

TEST(Hex, PrefixedFormsPadToTheDigitsAskedFor) {
    struct Case {
        uint32_t value;
        int digits;
        const char* prefixed;
        const char* prefixedUpper;
    } cases[] = {
        {0x1a, 4, "0x001a", "0x001A"},
        {0x1a00, 4, "0x1a00", "0x1A00"},
        {0x12345, 4, "0x12345", "0x12345"}, // more digits than asked for stay
        {0x50008, 8, "0x00050008", "0x00050008"},
        {0xabc, 0, "0xabc", "0xABC"},
        {0xabc, -3, "0xabc", "0xABC"},           // no width, and no padding on the right
        {0xabc, 20, "0x00000abc", "0x00000ABC"}, // never more than a 32-bit number's digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexPrefixed(c.value, c.digits), c.prefixed) << c.digits;
        EXPECT_EQ(HexPrefixedUpper(c.value, c.digits), c.prefixedUpper) << c.digits;
    }
}
