// Value keys of one entry in EDS/DCF sections, "$NODEID" evaluation, value
// comparison and the text conversions.

#include "fake_owner.h"

#include "model/channel/channel_value.h"
#include "model/channel/value_text.h"
#include "base/memini/memini.h"

#include "base/diag/assertion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Keys = std::map<std::string, std::string>;

std::unique_ptr<VSection> SectionOf(const Keys& keys) {
    auto s = std::make_unique<VSection>("2000");
    for (const auto& [k, v] : keys)
        s->SetString(k, v);
    return s;
}

TEST(ChannelValueSection, ReadCases) {
    struct Case {
        const char* what;
        Keys keys;
        uint16_t node;
        uint32_t objectType, dataType;
        std::string param, def;
    };
    const Case cases[] = {
        {"file DOMAIN from DownloadFile",
         {{"ObjectType", "2"}, {"DataType", "0xF"}, {"DownloadFile", "prog.bin"}},
         5,
         255,
         15,
         "prog.bin",
         ""},
        {"file DOMAIN from UploadFile",
         {{"ObjectType", "0x2"}, {"DataType", "15"}, {"UploadFile", "up.bin"}},
         5,
         255,
         15,
         "up.bin",
         ""},
        {"DOMAIN without file stays a DOMAIN",
         {{"ObjectType", "2"}, {"DataType", "15"}, {"ParameterValue", "x"}},
         5,
         2,
         15,
         "x",
         ""},
        {"no ParameterValue takes the default",
         {{"DataType", "7"}, {"DefaultValue", "0x10"}},
         5,
         7,
         7,
         "0x10",
         "0x10"},
        {"ParameterValue wins over the default",
         {{"DataType", "7"}, {"DefaultValue", "1"}, {"ParameterValue", "2"}},
         5,
         7,
         7,
         "2",
         "1"},
        {"missing ObjectType is VAR", {{"DataType", "5"}}, 5, 7, 5, "", ""},
        {"node 3, UNSIGNED8, hex",
         {{"DataType", "5"}, {"DefaultValue", "$NODEID+0x180"}},
         3,
         7,
         5,
         "0x183",
         "$NODEID+0x180"},
        {"decimal sum", {{"DataType", "7"}, {"ParameterValue", "$NODEID+384"}}, 5, 7, 7, "389", ""},
        {"any case of the name",
         {{"DataType", "7"}, {"ParameterValue", "$nodeid*2"}},
         5,
         7,
         7,
         "10",
         ""},
        {"node 0 leaves the text",
         {{"DataType", "5"}, {"ParameterValue", "$NODEID+0x180"}},
         0,
         7,
         5,
         "$NODEID+0x180",
         ""},
        {"node 128 leaves the text",
         {{"DataType", "5"}, {"ParameterValue", "$NODEID+0x180"}},
         128,
         7,
         5,
         "$NODEID+0x180",
         ""},
        {"VISIBLE_STRING is not evaluated",
         {{"DataType", "9"}, {"ParameterValue", "$NODEID+0x180"}},
         3,
         7,
         9,
         "$NODEID+0x180",
         ""},
        {"evaluation error leaves the text",
         {{"DataType", "7"}, {"ParameterValue", "$NODEID+"}},
         3,
         7,
         7,
         "$NODEID+",
         ""},
        {"hex sum beyond 31 bits wraps as unsigned 32 bits",
         {{"DataType", "7"}, {"ParameterValue", "$NODEID+0x80000000"}},
         5,
         7,
         7,
         "0x80000005",
         ""},
        {"hex sum beyond 32 bits wraps",
         {{"DataType", "7"}, {"ParameterValue", "$NODEID+0xFFFFFFFF"}},
         5,
         7,
         7,
         "0x4",
         ""},
        {"decimal sum beyond 31 bits is written unsigned",
         {{"DataType", "7"}, {"ParameterValue", "$NODEID+2147483647"}},
         5,
         7,
         7,
         "2147483652",
         ""},
        {"negative result stays signed",
         {{"DataType", "3"}, {"ParameterValue", "$NODEID-10"}},
         5,
         7,
         3,
         "-5",
         ""},
        {"negative hex result keeps its 32-bit pattern",
         {{"DataType", "4"}, {"ParameterValue", "$NODEID-0x10"}},
         5,
         7,
         4,
         "0xfffffff5",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = SectionOf(c.keys);
        VChannelValue v;
        v.ReadFromSection(s.get(), VNodeId(c.node));
        EXPECT_EQ(v.GetObjectType(), c.objectType);
        EXPECT_EQ(v.GetDataType(), c.dataType);
        EXPECT_EQ(v.GetParameterValue(), c.param);
        EXPECT_EQ(v.GetDefaultValue(), c.def);
    }
}

TEST(ChannelValueSection, ReadLimitsAndMissingSection) {
    auto s = SectionOf({{"DataType", "3"}, {"LowLimit", "-5"}, {"HighLimit", "0x7F"}});
    VChannelValue v;
    v.ReadFromSection(s.get(), VNodeId(1));
    EXPECT_EQ(v.GetLowLimit(), "-5");
    EXPECT_EQ(v.GetHighLimit(), "0x7F");

    v.ReadFromSection(nullptr, VNodeId(1));
    EXPECT_EQ(v.GetObjectType(), 7u);
    EXPECT_EQ(v.GetDataType(), 0u);
    EXPECT_EQ(v.GetLowLimit(), "");
    EXPECT_EQ(v.GetHighLimit(), "");
    EXPECT_EQ(v.GetParameterValue(), "");
    EXPECT_EQ(v.GetDefaultValue(), "");
}

TEST(ChannelValueSection, WriteFileDomain) {
    auto in = SectionOf({{"ObjectType", "2"}, {"DataType", "0xF"}, {"DownloadFile", "prog.bin"}});
    VChannelValue v;
    v.ReadFromSection(in.get(), VNodeId(5));
    VSection out("1F50sub1");
    v.WriteToSection(&out);
    EXPECT_EQ(out.GetValueText("ObjectType"), "2");
    EXPECT_EQ(out.GetValueText("DataType"), "15");
    EXPECT_EQ(out.GetValueText("DownloadFile"), "prog.bin");
    EXPECT_EQ(out.GetValueText("UploadFile"), "prog.bin");

    // Read back, it is the same file DOMAIN.
    VChannelValue again;
    again.ReadFromSection(&out, VNodeId(5));
    EXPECT_EQ(again.GetObjectType(), 255u);
    EXPECT_EQ(again.GetParameterValue(), "prog.bin");
}

TEST(ChannelValueSection, WriteKeepsTextsOfEqualNumbers) {
    // Existing texts that read as the written numbers stay as they are.
    auto s = SectionOf(
        {{"ObjectType", "0x7"}, {"DataType", "7"}, {"ParameterValue", "old"}, {"LowLimit", "1"}});
    VChannelValue v;
    v.SetTypedValue(7, "0x10");
    v.SetDefaultValue("0");
    v.WriteToSection(s.get());
    EXPECT_EQ(s->GetValueText("ObjectType"), "0x7");
    EXPECT_EQ(s->GetValueText("DataType"), "7");
    EXPECT_EQ(s->GetValueText("ParameterValue"), "0x10");
    EXPECT_EQ(s->GetValueText("DefaultValue"), "0");
    EXPECT_EQ(s->GetValueText("LowLimit"), ""); // emptied: the line vanishes on write

    VSection fresh("x");
    VChannelValue w;
    w.SetTypedValue(6, "1");
    w.SetObjectType(8);
    w.WriteToSection(&fresh);
    EXPECT_EQ(fresh.GetValueText("ObjectType"), "8");
    EXPECT_EQ(fresh.GetValueText("DataType"), "0x6");
}

TEST(ChannelValueSection, WriteWithoutSectionIsFatal) {
    VChannelValue v;
    EXPECT_EXIT(v.WriteToSection(nullptr), ::testing::ExitedWithCode(kFatalAssertionExitCode),
                "section");
}

TEST(ChannelValue, TypeInvariants) {
    VChannelValue v;
    EXPECT_EQ(v.GetObjectType(), 7u);
    EXPECT_EQ(v.GetDataType(), 0u);
    EXPECT_EQ(v.GetDeviceState(), 1u);
    v.SetTypedValue(7, "12");
    v.SetDataType(6); // clears the configured value
    EXPECT_EQ(v.GetParameterValue(), "");
    v.SetParameterValue("a.bin");
    v.SetObjectType(255); // a file DOMAIN is of data type DOMAIN, the name stays
    EXPECT_EQ(v.GetDataType(), 15u);
    EXPECT_EQ(v.GetParameterValue(), "a.bin");
    v.SetHexValue(0x80000000u);
    EXPECT_EQ(v.GetParameterValue(), "0x80000000");
}

TEST(ChannelValue, DefaultAsIntEvaluatesNodeId) {
    VChannelValue v;
    v.SetDefaultValue("$NODEID+0x200");
    bool ok = false;
    EXPECT_EQ(v.GetDefaultAsInt(4, ok), 0x204);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v.GetDefaultValue(), "$NODEID+0x200"); // the default itself stays
    v.GetDefaultAsInt(0, ok);
    EXPECT_FALSE(ok);
}

TEST(ChannelValue, CompareTable) {
    struct Case {
        uint32_t objectType, dataType;
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {7, 7, "10", "10", 0},   {7, 7, "10", "0xA", 0},     {7, 7, "10", "11", 1},
        {7, 7, "x", "y", 0},     {7, 7, "10", "y", 1},       {7, 7, "012", "10", 0},
        {7, 8, "1.5", "1.5", 0}, {7, 10, "0a0B", "0A0b", 0}, {7, 10, "0a", "0b", 1},
        {7, 9, "abc", "abd", 1}, {7, 9, "abc", "abc", 0},    {7, 15, "a", "b", -1},
        {7, 28, "1", "2", -1},   {7, 21, "0x10", "16", 0},   {7, 27, "1", "2", 1},
        {2, 7, "1", "2", -1},    {255, 15, "a", "b", -1},    {7, 36, "1", "2", -1},
        {0, 7, "1", "0x1", 0},   {9, 6, "1", "2", 1},        {7, 34, "1", "1 ", 1},
    };
    for (const Case& c : cases) {
        VChannelValue v;
        v.SetDataType(c.dataType);
        v.SetObjectType(c.objectType);
        if (c.objectType == 255)
            v.SetDataType(c.dataType);
        EXPECT_EQ(v.Compare(c.a, c.b), c.expected)
            << c.objectType << "/" << c.dataType << " '" << c.a << "' '" << c.b << "'";
    }
}

TEST(ValueText, ParseIntStrict) {
    struct Case {
        const char* text;
        int32_t value;
        bool ok;
    };
    const Case cases[] = {
        {"12", 12, true},         {"12 ", 12, true},
        {"12 x", 12, false},      {"0x1F", 31, true},
        {"  -5", -5, true},       {"010", 8, true},
        {"", 0, false},           {"abc", 0, false},
        {"0xFFFFFFFF", -1, true}, {"0x80000000", INT32_MIN, true},
        {"4294967296", 0, false}, {"12abc", 12, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(ParseIntStrict(c.text, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(ValueText, HexTextToBytes) {
    struct Case {
        const char* text;
        size_t capacity;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {"0102ff", 16, {1, 2, 0xff}, true},
        {"01 02  FF", 16, {1, 2, 0xff}, true},
        {"", 16, {}, true},
        {"0102x3", 16, {1, 2}, false},
        {"010", 16, {1}, false},
        {"010203", 3, {1, 2}, false}, // capacity - 1 bytes and more follow
        {"0102", 3, {1, 2}, true},
        {"01", 0, {}, false},
    };
    for (const Case& c : cases) {
        uint8_t buf[16] = {};
        bool ok = !c.ok;
        const size_t n = HexTextToBytes(c.text, buf, c.capacity, ok);
        EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), c.bytes) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = true;
    uint8_t buf[4];
    EXPECT_EQ(HexTextToBytes(nullptr, buf, 4, ok), 0u);
    EXPECT_FALSE(ok);
}

TEST(ValueText, BytesToHexText) {
    const uint8_t bytes[] = {0x00, 0xAB, 0x7f};
    char buf[7];
    EXPECT_EQ(BytesToHexText(bytes, 3, buf, sizeof buf), 6u);
    EXPECT_STREQ(buf, "00ab7f");
    EXPECT_EQ(BytesToHexText(bytes, 3, buf, 6), 0u); // no room for the terminator
    EXPECT_EQ(BytesToHexString(bytes, 3), "00ab7f");
}

TEST(ChannelValue, BitLengthsAndSignedTypes) {
    std::map<uint32_t, uint32_t> expected = {
        {1, 1},   {2, 8},   {5, 8},   {3, 16},  {6, 16},  {4, 32},  {7, 32},  {8, 32},  {17, 64},
        {23, 32}, {33, 32}, {16, 24}, {22, 24}, {18, 40}, {24, 40}, {19, 48}, {25, 48}, {20, 56},
        {26, 56}, {21, 64}, {27, 64}, {0, 64},  {9, 64},  {15, 64}, {32, 64}, {99, 64}};
    for (const auto& [type, bits] : expected)
        EXPECT_EQ(GetBitLength(type), bits) << type;
    for (uint32_t t = 0; t < 40; ++t)
        EXPECT_EQ(IsSignedIntegerType(t), (t >= 2 && t <= 4) || (t >= 16 && t <= 21 && t != 17))
            << t; // code 17 is REAL64
}

} // namespace
