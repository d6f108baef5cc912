#include "base/types/int_text.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* text;
    bool found;
    bool overflow;
    int64_t value;
    size_t end;
};

TEST(ReadIntPrefix, ReadsLikePercentI) {
    const IntCase cases[] = {
        {"", false, false, 0, 0},
        {"abc", false, false, 0, 0},
        {"-", false, false, 0, 0},
        {"12", true, false, 12, 2},
        {"  +12x", true, false, 12, 5},
        {"-12", true, false, -12, 3},
        {"0x1F", true, false, 31, 4},
        {"0X1f rest", true, false, 31, 4},
        {"010", true, false, 8, 3},
        {"08", true, false, 0, 1},
        {"0", true, false, 0, 1},
        {"0xg", true, false, 0, 1},
        {"0x80000181", true, false, 0x80000181LL, 10},
        {"0xFFFFFFFFFFFFFFFF", true, false, -1, 18},
        {"18446744073709551615", true, false, -1, 20},
        {"18446744073709551616", true, true, -1, 20},
        {"0x10000000000000000", true, true, -1, 19},
        {"-0x8000000000000000", true, false, INT64_MIN, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VIntText r = ReadIntPrefix(c.text);
        EXPECT_EQ(r.mFound, c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(r.mOverflow, c.overflow);
        EXPECT_EQ(r.Signed(), c.value);
        EXPECT_EQ(r.mEnd, c.end);
    }
}

TEST(ReadIntPrefix, RangeTests) {
    EXPECT_TRUE(ReadIntPrefix("0xFFFFFFFF").Fits32());
    EXPECT_TRUE(ReadIntPrefix("-2147483648").Fits32());
    EXPECT_FALSE(ReadIntPrefix("-2147483649").Fits32());
    EXPECT_FALSE(ReadIntPrefix("0x100000000").Fits32());
    EXPECT_TRUE(ReadIntPrefix("-0").InRange(0, 0));
    EXPECT_FALSE(ReadIntPrefix("-1").InRange(0, 10));
    EXPECT_TRUE(ReadIntPrefix("-9223372036854775808").InRange(INT64_MIN, 0));
    EXPECT_FALSE(ReadIntPrefix("99999999999999999999").InRange(INT64_MIN, INT64_MAX));
}

} // namespace
