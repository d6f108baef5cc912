// Bounded text copies, white-space helpers and the number check.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/seams/status_text.h"
#include "base/util/str_util.h"

TEST(StrCopyN, CopiesBoundedAndAlwaysTerminates) {
    struct Case {
        const char* source;
        size_t size;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 1, ""},
        {nullptr, 4, ""},     {"", 4, ""},       {"abcdef", 7, "abcdef"},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        EXPECT_EQ(StrCopyN(buf, c.source, c.size), buf);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(buf[c.size], 'Z') << "wrote past the size";
    }
    char untouched[2] = {'Q', 'Q'};
    EXPECT_EQ(StrCopyN(untouched, "abc", 0), untouched);
    EXPECT_EQ(untouched[0], 'Q');
    EXPECT_EQ(StrCopyN(nullptr, "abc", 4), nullptr);
}

TEST(StrCatN, AppendsKeepingAtMostSizeMinusTwo) {
    struct Case {
        const char* start;
        const char* source;
        size_t size;
        const char* expected;
    } cases[] = {
        {"", "abc", 4, "ab"},       {"x", "abc", 4, "xa"},  {"xy", "abc", 4, "xy"},
        {"xyz", "abc", 4, "xyz"},   {"x", nullptr, 4, "x"}, {"ab", "cd", 10, "abcd"},
        {"", "abcdefgh", 5, "abc"}, {"", "", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + (c.source ? c.source : "(null)"));
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        std::strcpy(buf, c.start);
        char* end = StrCatN(buf, c.source, c.size);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_EQ(end, buf + std::strlen(buf));
        EXPECT_EQ(buf[c.size], 'Z') << "wrote past the size";
    }
    // A destination that is not terminated within the size is cut, never overrun.
    char full[8];
    std::memset(full, 'Z', sizeof full);
    char* end = StrCatN(full, "abc", 4);
    EXPECT_EQ(end, full + 3);
    EXPECT_STREQ(full, "ZZZ");
    EXPECT_EQ(StrCatN(nullptr, "a", 4), nullptr);
}

TEST(StrCompare, CaseSensitiveAndNullAsEmpty) {
    EXPECT_EQ(StrCompare("abc", "abc"), 0);
    EXPECT_NE(StrCompare("abc", "ABC"), 0);
    EXPECT_LT(StrCompare("abc", "abd"), 0);
    EXPECT_EQ(StrCompare(nullptr, ""), 0);
    EXPECT_GT(StrCompare("a", nullptr), 0);
}

TEST(WhiteSpace, RemoveWhitespace) {
    std::string out = "old";
    RemoveWhitespace(" 0x 1\t2\r\n3\v\f ", out);
    EXPECT_EQ(out, "0x123");
    RemoveWhitespace("", out);
    EXPECT_EQ(out, "");
}

TEST(WhiteSpace, TrimAndUnquote) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"  \"My Device\"  ", "My Device"},
        {"'open only", "open only"},
        {"end only\"", "end only\""},
        {"'mixed\"", "mixed\""},
        {"  plain  \t", "plain"},
        {"\"\"", ""},
        {"\"", ""},
        {"' '", " "},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[64];
        std::strcpy(buf, c.text);
        char* r = TrimAndUnquote(buf);
        EXPECT_STREQ(r, c.expected);
        EXPECT_GE(r, buf);
        EXPECT_EQ(TrimAndUnquote(std::string_view(c.text)), c.expected);
    }
    EXPECT_EQ(TrimAndUnquote(static_cast<char*>(nullptr)), nullptr);
}

TEST(NumberCheck, IsNumberInRange) {
    struct Case {
        bool hex;
        const char* text;
        int32_t low, high;
        bool expected;
    } cases[] = {
        {false, "", 1, 5, true},
        {false, "3", 1, 5, true},
        {false, " 5 ", 1, 5, true},
        {false, "6", 1, 5, false},
        {false, "0", 1, 5, false},
        {false, "3 apples", 1, 5, false}, // two items
        {false, "3x", 0, 0, false},
        {false, "-4", -5, 5, true},
        {false, "abc", 0, 0, false},
        {false, "  ", 0, 0, false},
        {true, "1F", 0, 0x1F, true},
        {true, "20", 0, 0x1F, false},
        {true, "0x1f", 0, 0x1F, true},
        {true, "FFFFFFFF", 0, 0, true}, // low equals high: any single number
        {true, "FFFFFFFF", 0, 0x7FFFFFFF, false},
        {true, "100000000", 0, 0, false}, // does not fit into 32 bits
        {true, "G", 0, 0, false},
        {false, "4294967296", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hex ? "hex " : "dec ") + c.text);
        EXPECT_EQ(IsNumberInRange(c.hex, c.text, c.low, c.high), c.expected);
    }
}

namespace {
struct FakeStatusBar {
    std::string text;
};
} // namespace

TEST(StatusText, GoesToTheRegisteredBarOnly) {
    ShowStatusText("nobody listens"); // no bar: nothing happens
    FakeStatusBar bar;
    {
        VServicesGuard guard(StatusBarServices());
        StatusBarServices().mShowText = [&](const std::string& t) { bar.text = t; };
        ShowStatusText("Ready");
        EXPECT_EQ(bar.text, "Ready");
    }
    ShowStatusText("gone");
    EXPECT_EQ(bar.text, "Ready");
}
