#include "base/types/ignore_case.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Each test runs in its own process, so the mode starts case-sensitive here.
TEST(IgnoreCase, ComparisonIsCaseSensitiveUntilTheFirstGuard) {
    EXPECT_FALSE(gTextIgnoresCase());
    EXPECT_FALSE(gTextEquals("$NODEID", "$nodeid"));
    EXPECT_EQ(gFindText("0x180+$nodeid", "$NODEID"), std::string_view::npos);
    {
        VIgnoreCase guard;
        EXPECT_FALSE(guard.WasIgnoringCase());
        EXPECT_TRUE(gTextEquals("$NODEID", "$nodeid"));
        EXPECT_EQ(gFindText("0x180+$nodeid", "$NODEID"), 6u);
        VIgnoreCase inner;
        EXPECT_TRUE(inner.WasIgnoringCase());
    }
    // The guard never switches back.
    EXPECT_TRUE(gTextIgnoresCase());
    EXPECT_TRUE(gTextEquals("Visible_String", "VISIBLE_string"));
}

TEST(IgnoreCase, OrderAndSearchEdges) {
    VIgnoreCase guard;
    EXPECT_LT(gCompareText("abc", "ABD"), 0);
    EXPECT_LT(gCompareText("ab", "ABC"), 0);
    EXPECT_GT(gCompareText("b", "A"), 0);
    EXPECT_EQ(gCompareText("", ""), 0);
    // Bytes above 127 are compared as they are, not folded.
    EXPECT_NE(gCompareText("\xe4", "\xc4"), 0);
    EXPECT_EQ(gFindText("abc", ""), 0u);
    EXPECT_EQ(gFindText("ab", "abc"), std::string_view::npos);
    EXPECT_EQ(gFindText("xAbAb", "ab", 2), 3u);
    std::map<std::string, int, VTextLess> m;
    m["Device.EDS"] = 1;
    EXPECT_EQ(m.count("DEVICE.eds"), 1u);
}

} // namespace
