// Checking rules of the numeric fields.

#include <gtest/gtest.h>

#include <string>

#include "toolkit/util/validators.h"

TEST(CharFilter, RangesAndSingles) {
    VCharFilter f("0-9a-fA-FxX");
    for (char c : std::string("0123456789abcdefABCDEFxX"))
        EXPECT_TRUE(f.Accepts(c)) << c;
    for (char c : std::string("gG-+ \t\xe4"))
        EXPECT_FALSE(f.Accepts(c)) << c;
    EXPECT_TRUE(f.AcceptsAll(""));
    EXPECT_FALSE(f.AcceptsAll("0x1g"));
}

TEST(HexDecRule, ModeDecidesWhatIsTypedAndAccepted) {
    bool hex = false;
    VHexDecRule rule(&hex, 0, 255);
    struct Case {
        bool hex;
        const char* text;
        bool input, valid;
    } cases[] = {
        {false, "12", true, true}, {false, "256", true, false}, {false, "1a", false, false},
        {false, "", true, true},   {false, "-1", false, false}, {true, "1a", true, true},
        {true, "FF", true, true},  {true, "100", true, false},  {true, "0x1", false, false},
        {true, "g", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hex ? "hex " : "dec ") + c.text);
        hex = c.hex;
        EXPECT_EQ(rule.IsValidInput(c.text), c.input);
        EXPECT_EQ(rule.IsValid(c.text), c.valid);
    }
    VHexDecRule noFlag(nullptr, 0, 0);
    EXPECT_FALSE(noFlag.IsHex());
    EXPECT_FALSE(noFlag.IsValidInput("a"));
}

TEST(HexDecRule, ErrorBeepsAndPostsTheCommandWhenSet) {
    bool hex = true;
    auto* window = reinterpret_cast<wxWindow*>(0x1000);
    VValidatorError with = VHexDecRule(&hex, 0, 1, window, 4711).Error();
    EXPECT_TRUE(with.mBeep);
    EXPECT_EQ(with.mWindow, window);
    EXPECT_EQ(with.mCommand, 4711);
    VValidatorError noCommand = VHexDecRule(&hex, 0, 1, window, 0).Error();
    EXPECT_TRUE(noCommand.mBeep);
    EXPECT_EQ(noCommand.mWindow, nullptr);
    EXPECT_EQ(noCommand.mCommand, 0);
    EXPECT_EQ(noCommand.mMessageId, 0);
}

TEST(NodeRangeRule, NodeIdsAsPercentIReadsThem) {
    VNodeRangeRule rule;
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},      {"0x7F", true},
        {"127", true},   {"128", false},
        {"0x80", false}, {"010", true},
        {"0177", true},  {"0200", false},
        {"0", true},     {"1", true},
        {"x", false},    {"-1", false},
        {"12 ", false},  {"99999999999999999999", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(rule.IsValid(c.text), c.valid);
    }
    EXPECT_TRUE(rule.IsValidInput("0x7f"));
    EXPECT_FALSE(rule.IsValidInput("7 "));
    VValidatorError e = rule.Error();
    EXPECT_EQ(e.mMessageId, kResNodeRangeError);
    EXPECT_FALSE(e.mBeep);
}
