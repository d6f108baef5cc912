// Numbers filled into resource texts without handing the text to printf.

#include "linking/netaccess/link_text.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatNumbers, FillsIntegerConversionsAndLeavesEverythingElse) {
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"%d.%d Reserved identifiers\n", "7.4 Reserved identifiers\n"},
        {"%u.%lu", "7.4"},
        {"%02d/%-3d|", "07/4  |"},
        {"0x%x %X", "0x7 4"},
        {"100%% sure %d", "100% sure 7"},
        {"%s %d %n %p", "%s 7 %n %p"},        // a string conversion reads nothing
        {"%d %d %d %d", "7 4 %d %d"},         // more conversions than numbers
        {"%*d %.3d %123d", "%*d %.3d %123d"}, // star, precision, wide: left alone
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatNumbers(c.pattern, {7, 4})) << c.pattern;
}

TEST(FormatNumbers, NegativeAndLargeNumbers) {
    EXPECT_EQ("-12 4294967295", FormatNumbers("%d %u", {-12, 4294967295L}));
}

} // namespace
