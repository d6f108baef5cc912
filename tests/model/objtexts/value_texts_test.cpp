// Value texts by data type: the display base rewrites only a text that is one
// number of the type, signed types show their sign in decimal, 40- to 64-bit
// values keep every bit, REAL32, REAL64 and strings are never rewritten, and
// the SDO bytes of a text read back to the same text.

#include "model/objtexts/value_texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr uint32_t kBool = 1, kI8 = 2, kI16 = 3, kI32 = 4, kU8 = 5, kU16 = 6, kU32 = 7, kReal32 = 8,
                   kVisible = 9, kOctet = 10, kDomain = 15, kI24 = 16, kReal64 = 17, kI40 = 18,
                   kI64 = 21, kU24 = 22, kU40 = 24, kU56 = 26, kU64 = 27;

TEST(ValueTexts, DisplayBaseRewritesOnlyWholeNumbersOfTheType) {
    struct Case {
        uint32_t type;
        int base;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {kU16, kDisplayHex, "100", "0x64"},
        {kU16, kDisplayDecimal, "0x64", "100"},
        {kU16, kDisplayHex, " 100 ", "0x64"},
        {kU16, kDisplayDecimal, "0144", "100"}, // octal
        {kU16, kDisplayHex, "100 ms", "100 ms"},
        {kU16, kDisplayDecimal, "0x64ms", "0x64ms"},
        {kU16, kDisplayHex, "70000", "70000"}, // outside UNSIGNED16: left as typed
        {kU16, kDisplayHex, "-1", "-1"},
        {kU16, 2, "100", "100"},
        {kU32, kDisplayDecimal, "0xFFFFFFFF", "4294967295"},
        {kU32, kDisplayHex, "4294967295", "0xffffffff"},
        {kI8, kDisplayHex, "-1", "0xff"},
        {kI8, kDisplayDecimal, "0xff", "-1"},
        {kI8, kDisplayDecimal, "200", "200"}, // not an INTEGER8 in decimal
        {kI16, kDisplayHex, "-32768", "0x8000"},
        {kI24, kDisplayDecimal, "0xffffff", "-1"},
        {kU24, kDisplayHex, "16777215", "0xffffff"},
        {kI32, kDisplayDecimal, "0x80000000", "-2147483648"},
        {kBool, kDisplayHex, "1", "0x1"},
        {kI40, kDisplayHex, "-2", "0xfffffffffe"},
        {kI40, kDisplayDecimal, "0x8000000000", "-549755813888"},
        {kU40, kDisplayDecimal, "0xffffffffff", "1099511627775"},
        {kU56, kDisplayHex, "72057594037927935", "0xffffffffffffff"},
        {kI64, kDisplayDecimal, "0xFFFFFFFFFFFFFFFF", "-1"},
        {kI64, kDisplayHex, "-9223372036854775808", "0x8000000000000000"},
        {kU64, kDisplayDecimal, "0xFFFFFFFFFFFFFFFF", "18446744073709551615"},
        {kU64, kDisplayHex, "18446744073709551615", "0xffffffffffffffff"},
        {kU64, kDisplayHex, "18446744073709551616", "18446744073709551616"},
        {kReal32, kDisplayHex, "100", "100"},
        {kReal64, kDisplayHex, "2", "2"},
        {kVisible, kDisplayHex, "12", "12"},
        {kDomain, kDisplayDecimal, "7", "7"},
        {kOctet, kDisplayHex, "01 A2 ff", "01a2ff"},
        {kOctet, kDisplayDecimal, "01A2F", "01A2F"}, // a lone digit: not an octet string
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, FormatValueText(c.type, c.base, c.text))
            << "type " << c.type << " base " << c.base << " '" << c.text << "'";
}

TEST(ValueTexts, OnlyIntegerTypesOfferABase) {
    for (uint32_t t : {1u, 2u, 7u, 16u, 18u, 21u, 22u, 23u, 24u, 27u, 32u, 35u})
        EXPECT_TRUE(CanShowBase(t)) << t;
    for (uint32_t t : {0u, 8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 17u, 28u, 31u, 36u})
        EXPECT_FALSE(CanShowBase(t)) << t;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b)
        v.push_back(static_cast<uint8_t>(x));
    return v;
}

TEST(ValueTexts, TextsBecomeTheBytesOfTheirTypeAndBack) {
    struct Case {
        uint32_t type;
        const char* text;
        std::vector<uint8_t> bytes;
        const char* back; // decoded in decimal
    };
    double half = 0.5;
    std::vector<uint8_t> real64(8);
    std::memcpy(real64.data(), &half, 8);
    const Case cases[] = {
        {kU8, "0xff", Bytes({0xff}), "255"},
        {kBool, "1", Bytes({1}), "1"},
        {kI16, "-2", Bytes({0xfe, 0xff}), "-2"},
        {kU24, "0x123456", Bytes({0x56, 0x34, 0x12}), "1193046"},
        {kU32, "0x12345678", Bytes({0x78, 0x56, 0x34, 0x12}), "305419896"},
        {kI40, "-1", Bytes({0xff, 0xff, 0xff, 0xff, 0xff}), "-1"},
        {kU64, "0x0102030405060708", Bytes({8, 7, 6, 5, 4, 3, 2, 1}), "72623859790382856"},
        {kI64, "-9223372036854775808", Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), "-9223372036854775808"},
        {kReal32, "1.5", Bytes({0, 0, 0xc0, 0x3f}), "1.5"},
        {kReal32, "-0.1", Bytes({0xcd, 0xcc, 0xcc, 0xbd}), "-0.1"},
        {kReal64, "0.5", real64, "0.5"},
        // "0x" and hex digits are the IEEE bit pattern, as on the download path.
        {kReal32, "0x40490FDB", Bytes({0xdb, 0x0f, 0x49, 0x40}), "3.14159274"},
        {kReal64, "0x400921FB54442D18", Bytes({0x18, 0x2d, 0x44, 0x54, 0xfb, 0x21, 0x09, 0x40}),
         "3.1415926535897931"},
        {kReal64, "-2.5", Bytes({0, 0, 0, 0, 0, 0, 0x04, 0xc0}), "-2.5"},
        {kVisible, "abc", Bytes({'a', 'b', 'c'}), "abc"},
        {kOctet, "0a 0b", Bytes({10, 11}), "0a0b"},
        {kDomain, "xyz", Bytes({'x', 'y', 'z'}), "xyz"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeValueText(c.type, c.text, bytes)) << c.type << " " << c.text;
        EXPECT_EQ(c.bytes, bytes) << c.type << " " << c.text;
        EXPECT_EQ(c.back, DecodeValueBytes(c.type, bytes.data(), bytes.size(), kDisplayDecimal))
            << c.type << " " << c.text;
    }
}

TEST(ValueTexts, TextsThatAreNoValueOfTheTypeAreRefused) {
    struct Case {
        uint32_t type;
        const char* text;
    };
    const Case cases[] = {
        {kU8, "256"},
        {kU8, "-1"},
        {kU8, ""},
        {kU16, "12 ms"},
        {kI8, "-129"},
        {kI8, "128"},
        {kU32, "0x100000000"},
        {kU40, "0x10000000000"},
        {kI64, "9223372036854775808"},
        {kU64, "-1"},
        {kReal32, "1e39"},
        {kReal32, "1e400"},
        {kReal32, "inf"},
        {kReal32, "nan"},
        {kReal32, "abc"},
        {kReal64, "1.5x"},
        {kReal64, "inf"},
        {kReal64, "1e400"},
        {kReal64, "0x1p3"},
        {kReal64, "0x400921FB54442D180"},
        {kReal32, "0x1p3"},
        {kReal32, "-0x1p3"},
        {kReal32, "0x123456789"},
        {kOctet, "0g"},
        {kOctet, "123"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes{1};
        EXPECT_FALSE(EncodeValueText(c.type, c.text, bytes)) << c.type << " '" << c.text << "'";
        EXPECT_TRUE(bytes.empty());
    }
}

TEST(ValueTexts, UploadsShowInTheObjectsBaseAndStringsStopAtTheirEnd) {
    const uint8_t two[] = {0x34, 0x12};
    EXPECT_EQ("0x1234", DecodeValueBytes(kU16, two, 2, kDisplayHex));
    EXPECT_EQ("4660", DecodeValueBytes(kU16, two, 2, kDisplayDecimal));
    const uint8_t text[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ("ab", DecodeValueBytes(kVisible, text, 4, kDisplayDecimal));
    EXPECT_EQ("", DecodeValueBytes(kU16, nullptr, 2, kDisplayDecimal));
    // A REAL32 of the wrong length is shown as its bytes, never read past its end.
    EXPECT_EQ("3412", DecodeValueBytes(kReal32, two, 2, kDisplayDecimal));
}

} // namespace
