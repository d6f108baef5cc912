// The value texts of the generic access sheet per data type (shown and read, with
// the ranges that refuse what does not fit), the checks of SDO and NMT requests,
// and the raw frame of the PDO page.

#include "online/generic/generic_request.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using T = VGenAccType;
using Bytes = std::vector<uint8_t>;

struct FormatCase {
    T type;
    Bytes bytes;
    std::string text;
};

TEST(GenAccValue, ShownAsTheTypeReadsTheBytes) {
    const FormatCase cases[] = {
        {T::kBoolean, {0}, "0"},
        {T::kBoolean, {7}, "1"},
        {T::kInt8, {0xFF}, "-1"},
        {T::kUInt8, {0xFF}, "0xff"},
        {T::kInt16, {0x00, 0x80}, "-32768"},
        {T::kInt16, {0xFF}, "255"}, // a short answer counts its missing bytes as 0
        {T::kUInt16, {0xEF, 0xBE}, "0xbeef"},
        {T::kInt32, {0x01, 0, 0, 0x80}, "-2147483647"},
        {T::kUInt32, {0xEF, 0xBE, 0xAD, 0xDE}, "0xdeadbeef"},
        {T::kUInt32, {}, "0x0"},
        {T::kFloat, {0, 0, 0xC0, 0x3F}, "1.500000"},
        {T::kString, {'a', 'b', 0, 'c'}, "ab"},
        {T::kString, {}, ""},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatGenAccValue(c.type, c.bytes), c.text)
            << GenAccTypeText(c.type) << " " << c.text;
}

TEST(GenAccValue, ALongStringShowsItsFirst499Characters) {
    const Bytes bytes(600, 'x');
    EXPECT_EQ(FormatGenAccValue(T::kString, bytes), std::string(kGenAccStringChars, 'x'));
}

struct ParseCase {
    T type;
    std::string text;
    std::optional<Bytes> bytes; ///< nothing: refused
};

TEST(GenAccValue, ReadFromTheTextWithinTheTypesRangeOrRefused) {
    const ParseCase cases[] = {
        {T::kBoolean, "1", Bytes{1}},
        {T::kBoolean, "0x0", Bytes{0}},
        {T::kBoolean, "2", std::nullopt},
        {T::kInt8, "-128", Bytes{0x80}},
        {T::kInt8, "127", Bytes{0x7F}},
        {T::kInt8, "128", std::nullopt},
        {T::kInt8, "-129", std::nullopt},
        {T::kInt8, "0xff", Bytes{0xFF}}, // hexadecimal is the bit pattern
        {T::kInt8, "0x100", std::nullopt},
        {T::kInt16, "0x1F", Bytes{0x1F, 0}},
        {T::kInt16, " -2 ", Bytes{0xFE, 0xFF}},
        {T::kInt32, "-2147483648", Bytes{0, 0, 0, 0x80}},
        {T::kInt32, "2147483648", std::nullopt},
        {T::kUInt8, "-1", std::nullopt}, // no longer 0xFFFFFFFF cut to one byte
        {T::kUInt8, "255", Bytes{0xFF}},
        {T::kUInt8, "256", std::nullopt},
        {T::kUInt16, "65535", Bytes{0xFF, 0xFF}},
        {T::kUInt16, "0x10000", std::nullopt},
        {T::kUInt32, "4294967295", Bytes{0xFF, 0xFF, 0xFF, 0xFF}},
        {T::kUInt32, "4294967296", std::nullopt},
        {T::kUInt32, "0x123456789", std::nullopt},
        {T::kUInt32, "", std::nullopt}, // an empty number is not 0
        {T::kUInt32, "12abc", std::nullopt},
        {T::kUInt32, "0x", std::nullopt},
        {T::kFloat, "2.25", Bytes{0, 0, 0x10, 0x40}},
        {T::kFloat, "-1e3", Bytes{0, 0, 0x7A, 0xC4}},
        {T::kFloat, "1e60", std::nullopt},
        {T::kFloat, "x", std::nullopt},
        {T::kString, "hello", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {T::kString, "", Bytes{}}, // a valid zero-length value
        {T::kString, std::string(kGenAccStringChars + 1, 'y'), std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(ParseGenAccValue(c.type, c.text), c.bytes)
            << GenAccTypeText(c.type) << " \"" << c.text << "\"";
}

TEST(GenAccValue, EveryTypeHasItsEntryTextAndSize) {
    const char* texts[] = {"Boolean", "Int8",   "Int16", "Int32", "UInt8",
                           "UInt16",  "UInt32", "Float", "String"};
    const unsigned sizes[] = {1, 1, 2, 4, 1, 2, 4, 4, 0};
    for (int i = 0; i < kGenAccTypeCount; ++i) {
        EXPECT_STREQ(GenAccTypeText(GenAccTypeOfEntry(i)), texts[i]);
        EXPECT_EQ(GenAccTypeSize(GenAccTypeOfEntry(i)), sizes[i]);
        EXPECT_EQ(static_cast<int>(GenAccTypeOfEntry(i)), i + 1);
    }
}

struct CheckCase {
    std::string node, index, sub;
    VGenAccRefusal refusal;
    VGenAccObject object;
};

TEST(GenAccRequestCheck, AnSdoRequestNeedsANodeAnIndexAndASubIndex) {
    using R = VGenAccRefusal;
    const CheckCase cases[] = {
        {"5", "1018", "01", R::kNone, {5, 0x1018, 1}},
        {"0x7f", "ffff", "ff", R::kNone, {127, 0xFFFF, 0xFF}},
        {"", "1018", "1", R::kNoNode, {}},
        {"0", "1018", "1", R::kNoNode, {}},
        {"128", "1018", "1", R::kNoNode, {}},
        {"5x", "1018", "1", R::kNoNode, {}},
        {"5", "0", "1", R::kBadIndex, {}},
        {"5", "", "1", R::kBadIndex, {}},
        {"5", "10000", "1", R::kBadIndex, {}},
        {"5", "10g8", "1", R::kBadIndex, {}},
        {"5", "1018", "100", R::kBadSubIndex, {}},
        {"5", "1018", "", R::kBadSubIndex, {}},
    };
    for (const CheckCase& c : cases) {
        VGenAccRequest r;
        r.node = c.node;
        r.index = c.index;
        r.subIndex = c.sub;
        const VGenAccCheck check = CheckSdoRequest(r);
        EXPECT_EQ(check.refusal, c.refusal) << c.node << " " << c.index << " " << c.sub;
        if (c.refusal == R::kNone) {
            EXPECT_EQ(check.object.node, c.object.node);
            EXPECT_EQ(check.object.index, c.object.index);
            EXPECT_EQ(check.object.subIndex, c.object.subIndex);
        }
    }
}

TEST(GenAccRequestCheck, AnEmptyNodeFieldNeverAddressesAllNodes) {
    EXPECT_EQ(NmtTarget(""), std::nullopt);
    EXPECT_EQ(NmtTarget("  "), std::nullopt);
    EXPECT_EQ(NmtTarget("abc"), std::nullopt);
    EXPECT_EQ(NmtTarget("128"), std::nullopt);
    EXPECT_EQ(NmtTarget("0"), std::optional<uint8_t>(0)); // typed: all nodes
    EXPECT_EQ(NmtTarget("12"), std::optional<uint8_t>(12));
    EXPECT_EQ(NmtTarget("0x10"), std::optional<uint8_t>(16));
}

VPdoFrameEntry Entry(bool hex, std::string id, std::vector<std::string> data) {
    VPdoFrameEntry e;
    e.hexMode = hex;
    e.id = std::move(id);
    for (size_t i = 0; i < data.size() && i < e.data.size(); ++i)
        e.data[i] = data[i];
    return e;
}

TEST(PdoFrame, IdentifiersUpTo2047AndBytesUpTo255InThePagesNotation) {
    using R = VPdoFrame::Refusal;
    struct Case {
        VPdoFrameEntry entry;
        R refusal;
        uint32_t id;
        Bytes data;
    };
    const Case cases[] = {
        {Entry(false, "2047", {"1", "255"}), R::kNone, 0x7FF, {1, 255}},
        {Entry(false, "2048", {}), R::kInvalidId, 0, {}}, // no 11-bit identifier
        {Entry(true, "7ff", {"ff", "0"}), R::kNone, 0x7FF, {0xFF, 0}},
        {Entry(true, "800", {}), R::kInvalidId, 0, {}},
        {Entry(false, "", {}), R::kInvalidId, 0, {}},
        {Entry(false, "1a", {}), R::kInvalidId, 0, {}}, // letters in decimal mode
        {Entry(false, "0", {}), R::kNone, 0, {}},
        {Entry(false, "100", {"256"}), R::kInvalidData, 0, {}},
        {Entry(true, "100", {"100"}), R::kInvalidData, 0, {}},
        {Entry(false, "100", {"", "5"}), R::kNone, 100, {}}, // the data end at an empty field
        {Entry(false, "100", {"1", "", "x"}), R::kInvalidData, 0, {}},
        {Entry(false, "100", {"1", "2", "3", "4", "5", "6", "7", "8"}),
         R::kNone,
         100,
         {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        const VPdoFrame f = ParsePdoFrame(c.entry);
        EXPECT_EQ(f.refusal, c.refusal) << c.entry.id;
        if (c.refusal != R::kNone)
            continue;
        EXPECT_EQ(f.id, c.id) << c.entry.id;
        EXPECT_EQ(Bytes(f.data.begin(), f.data.begin() + f.length), c.data) << c.entry.id;
    }
}

} // namespace
