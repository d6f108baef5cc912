#include "base/types/domain.h"
#include "base/types/index_sub_index.h"
#include "base/types/int64.h"
#include "base/types/node_id.h"
#include "base/types/object_links.h"
#include "base/types/pdo_cob_id.h"
#include "base/types/pdo_transmission_type.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// ---- VNodeId ---------------------------------------------------------------

TEST(NodeId, Format) {
    EXPECT_EQ(VNodeId(0).Format(true), "");
    EXPECT_EQ(VNodeId(0).Format(false), "");
    EXPECT_EQ(VNodeId(10).Format(true), "0xa");
    EXPECT_EQ(VNodeId(10).Format(false), "10");
    EXPECT_EQ(VNodeId(127).Format(true), "0x7f");
}

TEST(NodeId, GetTextFollowsTheProgramWideNotation) {
    VNodeId id(100);
    gShowNodeIdHex = false;
    EXPECT_EQ(id.GetText(), "100");
    gShowNodeIdHex = true;
    EXPECT_EQ(id.GetText(), "0x64");
    gShowNodeIdHex = false;
}

TEST(NodeId, Parse) {
    struct Case {
        const char* text;
        bool ok;
        uint16_t id;
        bool valid;
    };
    const Case cases[] = {
        {"0x7F", true, 127, true},
        {"", false, 0, false},
        {"200", true, 200, false},
        {"abc", false, 0, false},
        {"012", true, 10, true},
        {" 5 rest", true, 5, true},
        {"0", true, 0, false},
        {"128", true, 128, false},
        {"1", true, 1, true},
        // Numbers outside 16 bits never wrap into a valid id.
        {"65537", true, 0xFFFF, false},
        {"-1", true, 0xFFFF, false},
        {"-65535", true, 0xFFFF, false},
        {"99999999999999999999999", true, 0xFFFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VNodeId id(42);
        EXPECT_EQ(id.Parse(c.text), c.ok);
        EXPECT_EQ(id.GetId(), c.id);
        EXPECT_EQ(id.IsValid(), c.valid);
    }
}

// ---- VIndexSubIndex ---------------------------------------------------------

TEST(IndexSubIndex, FieldsAndFlags) {
    VIndexSubIndex k;
    EXPECT_EQ(k.GetKey(), 0u);
    EXPECT_EQ(k.GetFlags(), 0u);
    EXPECT_FALSE(k.IsValid());

    k.Set(0x1A00, 3, false, 0x120);
    EXPECT_EQ(k.GetKey(), 0x1A000320u);
    EXPECT_EQ(k.GetIndex(), 0x1A00);
    EXPECT_EQ(k.GetSubIndex(), 0) << "no sub-index flag: sub-index reads as 0";
    EXPECT_EQ(k.GetLength(), 0x20);
    EXPECT_TRUE(k.IsValid());

    k.SetMappingValue(0x60000108);
    EXPECT_EQ(k.GetFlags(), 3u);
    EXPECT_EQ(k.GetIndex(), 0x6000);
    EXPECT_EQ(k.GetSubIndex(), 1);
    EXPECT_EQ(k.GetLength(), 8);

    k.Clear();
    EXPECT_EQ(k.GetKey(), 0u);
    EXPECT_EQ(k.GetFlags(), 0u);
}

TEST(IndexSubIndex, EqualityIgnoresFlags) {
    VIndexSubIndex a(0x1018, 0, false), b(0x1018, 0, true);
    EXPECT_TRUE(a == b);
    VIndexSubIndex m;
    m.SetMappingValue(0x10180100);
    EXPECT_TRUE(m == VIndexSubIndex(0x1018, 1, true));
    EXPECT_FALSE(VIndexSubIndex(0x1018, 1, true) == VIndexSubIndex(0x1018, 2, true));
}

TEST(IndexSubIndex, DictionaryOrder) {
    const VIndexSubIndex r(0x1018, 0, false), s0(0x1018, 0, true), s1(0x1018, 1, true),
        p(0x1017, 5, true);
    EXPECT_TRUE(r < s0);
    EXPECT_TRUE(s0 < s1);
    EXPECT_TRUE(r < s1);
    EXPECT_TRUE(p < r);
    EXPECT_TRUE(p < s0);
    EXPECT_FALSE(s1 < s1);
    EXPECT_FALSE(s0 < r);
    // The low byte takes no part in the order.
    VIndexSubIndex l1, l2;
    l1.SetMappingValue(0x10180108);
    l2.SetMappingValue(0x10180120);
    EXPECT_FALSE(l1 < l2);
    EXPECT_FALSE(l2 < l1);

    std::vector<VIndexSubIndex> v = {s1, p, s0, r, VIndexSubIndex(0x2000, 0, false)};
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v[0].GetIndex(), 0x1017);
    EXPECT_FALSE(v[1].HasSubIndex());
    EXPECT_EQ(v[2].GetSubIndex(), 0);
    EXPECT_TRUE(v[2].HasSubIndex());
    EXPECT_EQ(v[3].GetSubIndex(), 1);
    EXPECT_EQ(v[4].GetIndex(), 0x2000);
}

// ---- VObjectLinks -----------------------------------------------------------

TEST(ObjectLinks, FixedSlots) {
    VObjectLinks l;
    EXPECT_EQ(l.GetSize(), 0u);
    l.SetSize(2);
    l.Add(VIndexSubIndex(0x6000, 1, true));
    l.Add(VIndexSubIndex(0x6000, 2, true));
    l.Add(VIndexSubIndex(0x6000, 3, true)); // dropped: all slots used
    EXPECT_EQ(l.GetSize(), 2u);
    EXPECT_EQ(l.Get(1).GetSubIndex(), 2);
    EXPECT_FALSE(l.Get(5).IsValid());
    EXPECT_EQ(l.Get(5).GetKey(), 0u);

    VObjectLinks copy(l);
    EXPECT_EQ(copy.Get(0).GetSubIndex(), 1);
    l.SetSize(1);
    EXPECT_EQ(l.Get(0).GetKey(), 0u) << "SetSize drops the old slots";
    EXPECT_EQ(copy.GetSize(), 2u);
    l.Clear();
    EXPECT_EQ(l.GetSize(), 0u);
}

// ---- VPDOTransmissionType --------------------------------------------------

TEST(PdoTransmissionType, DefaultsAndPriority) {
    VPDOTransmissionType d;
    EXPECT_EQ(d.GetType(), 255u);
    EXPECT_EQ(d.GetStoredClass(), 3);
    EXPECT_EQ(d.GetEventTimer(), 0u);
    EXPECT_EQ(VPDOTransmissionType(1).GetStoredClass(), 2);
    EXPECT_EQ(VPDOTransmissionType(240).GetStoredClass(), 3);

    struct Case {
        uint32_t type;
        int32_t storedClass;
        int32_t priority;
    };
    const Case cases[] = {
        {255, 7, 3}, {255, 4, 4}, {254, 5, 5}, {254, 2, 3}, {1, 4, 2},
        {0, 5, 2},   {252, 4, 4}, {240, 7, 7}, {253, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.storedClass);
        EXPECT_EQ(VPDOTransmissionType(c.type, c.storedClass, 0).GetPriority(), c.priority);
    }
}

TEST(PdoTransmissionType, Compatibility) {
    struct Case {
        uint32_t a;
        uint32_t b;
        int direction;
        bool expected;
    };
    const Case cases[] = {
        {253, 240, 0, true},  {253, 241, 0, false}, {253, 0, 0, true},    {254, 255, 2, true},
        {252, 254, 2, false}, {1, 1, 2, true},      {252, 17, 0, true},   {17, 252, 0, false},
        {17, 252, 1, true},   {254, 252, 0, true},  {255, 251, 0, false}, {1, 2, 0, false},
        {240, 253, 1, true},  {241, 253, 1, false}, {255, 253, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " dir " << c.direction);
        EXPECT_EQ(
            VPDOTransmissionType(c.a).IsCompatible(VPDOTransmissionType(c.b), c.direction, false),
            c.expected);
    }
    VPDOTransmissionType t1(255, 3, 100), t2(255, 3, 200);
    EXPECT_TRUE(t1.IsCompatible(t2, 0, false));
    EXPECT_FALSE(t1.IsCompatible(t2, 0, true));
}

// ---- VPDOCobId ---------------------------------------------------------------

TEST(PdoCobId, FromText) {
    struct Case {
        const char* text;
        bool valid;
        uint32_t value;
    };
    const Case cases[] = {
        {"0x181 comment", true, 0x181},
        {"", false, 0x80000000u},
        {"abc", false, 0x80000000u},
        {"0x80000181", false, 0x80000181u},
        {"0xC0000181", false, 0xC0000181u},
        {"0xFFFFFFFF", false, 0xFFFFFFFFu},
        {"385", true, 385},
        {"0601", true, 0x181},
        {"0x40000281", true, 0x40000281u},
        // A number beyond 32 bits is not taken as a (truncated) valid COB-ID.
        {"0x100000181", false, 0x80000000u},
        {"-1", false, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VPDOCobId id(c.text);
        EXPECT_EQ(id.IsValid(), c.valid);
        EXPECT_EQ(id.GetValue(), c.value);
    }
    VPDOCobId d;
    EXPECT_FALSE(d.IsValid());
    EXPECT_EQ(d.GetValue(), 0x80000000u);
    EXPECT_EQ(d.GetTransmissionType().GetType(), 255u);
}

TEST(PdoCobId, SetAndBits) {
    VPDOCobId c;
    c.Set(0x181, false, false);
    EXPECT_EQ(c.GetValue(), 0x40000181u);
    EXPECT_TRUE(c.IsValid());
    EXPECT_FALSE(c.IsRemoteAllowed());
    c.Set(0x12345678, true, true);
    EXPECT_EQ(c.GetValue(), 0x32345678u);
    EXPECT_TRUE(c.IsExtended());
    EXPECT_TRUE(c.IsRemoteAllowed());
    c.Set(0xFFFF, true, false);
    EXPECT_EQ(c.GetValue(), 0x7FFu);
    c.Invalidate();
    EXPECT_FALSE(c.IsValid());
    EXPECT_EQ(c.GetId(), 0x7FFu);
    c.SetValue(0xA0000123u);
    EXPECT_EQ(c.GetId(), 0x123u);
}

TEST(PdoCobId, PriorityGroup) {
    struct Case {
        uint32_t id;
        int group;
    };
    const Case cases[] = {{1, 0},    {220, 0},  {221, 1},  {441, 2},  {660, 2}, {661, 3},
                          {1100, 4}, {1101, 5}, {1541, 7}, {1760, 7}, {0, -1},  {1761, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(VPDOCobId::FromValue(c.id).GetPriorityGroup(), c.group);
    }
    // Flag bits do not change the group.
    EXPECT_EQ(VPDOCobId::FromValue(0xC0000181u).GetPriorityGroup(), 1);
}

TEST(PdoCobId, TwentyNineBitIdentifierKeepsAllItsBits) {
    struct Case {
        uint32_t id;
        uint32_t value;   ///< after Set(id, remote allowed, extended)
        uint32_t kept;    ///< GetId()
        const char* text; ///< the value as a device file holds it
    };
    const Case cases[] = {
        {0x10000000u, 0x30000000u, 0x10000000u, "0x30000000"}, // bit 28 alone
        {0x1FFFFFFFu, 0x3FFFFFFFu, 0x1FFFFFFFu, "0x3FFFFFFF"}, // the highest identifier
        {0x0FFFFFFFu, 0x2FFFFFFFu, 0x0FFFFFFFu, "0x2FFFFFFF"},
        {0x3FFFFFFFu, 0x3FFFFFFFu, 0x1FFFFFFFu, "0x3FFFFFFF"}, // argument bit 29 is no id bit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        VPDOCobId cob;
        cob.Set(c.id, true, true);
        EXPECT_EQ(cob.GetValue(), c.value);
        EXPECT_EQ(cob.GetId(), c.kept);
        EXPECT_EQ(VPDOCobId(c.text).GetId(), c.kept);
    }
}

// ---- VInt64 --------------------------------------------------------------------

TEST(Int64, ParseText) {
    struct Case {
        const char* text;
        bool ok;
        int64_t value;
    };
    const Case cases[] = {
        {"12 x", false, 12},
        {"12x", false, 12},
        {"", false, 0},
        {"x", false, 0},
        {"12", true, 12},
        {" 12  ", true, 12},
        {"-5", true, -5},
        {"0x80000181", true, 0x80000181LL},
        {"0x123456789ABCDEF0", true, 0x123456789ABCDEF0LL},
        {"0xFFFFFFFFFFFFFFFF", true, -1},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775808", true, INT64_MIN},
        {"-9223372036854775809", false, 0},
        {"0x10000000000000000", false, 0},
        {"017", true, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VInt64 v;
        EXPECT_EQ(v.ParseText(c.text), c.ok);
        EXPECT_EQ(v.GetValue(), c.value);
    }
}

TEST(Int64, Format) {
    EXPECT_EQ(VInt64(255).Format(false), "0xff");
    EXPECT_EQ(VInt64(255).Format(true), "255");
    EXPECT_EQ(VInt64(0).Format(false), "0x0");
    EXPECT_EQ(VInt64(-1).Format(false), "0xffffffffffffffff");
    EXPECT_EQ(VInt64(-1).Format(true), "-1");
    EXPECT_EQ(VInt64(INT64_MIN).Format(true), "-9223372036854775808");
    // Round trip of both forms.
    for (int64_t x : {INT64_MIN, int64_t{-12345}, int64_t{0}, int64_t{0x7FFFFFFFFF}, INT64_MAX}) {
        VInt64 a(x), b, c;
        EXPECT_TRUE(b.ParseText(a.Format(true)));
        EXPECT_TRUE(c.ParseText(a.Format(false)));
        EXPECT_EQ(b.GetValue(), x);
        EXPECT_EQ(c.GetValue(), x);
    }
}

TEST(Int64, Buffers) {
    const uint8_t bytes[10] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    VInt64 v(-1);
    v.SetFromBuffer(bytes, 40);
    EXPECT_EQ(v.GetValue(), 0x0504030201LL);
    EXPECT_EQ(v.GetLow(), 0x04030201u);
    EXPECT_EQ(v.GetHigh(), 0x05u);
    v.SetFromBuffer(bytes, 100); // at most 8 bytes
    EXPECT_EQ(static_cast<uint64_t>(v.GetValue()), 0x0807060504030201ULL);
    v.SetFromBuffer(bytes, 7); // less than a byte: cleared
    EXPECT_EQ(v.GetValue(), 0);
    v.SetValue(5);
    v.SetFromBuffer(nullptr, 64);
    EXPECT_EQ(v.GetValue(), 0);
    v.SetValue(5);
    v.SetFromBuffer(bytes, -8);
    EXPECT_EQ(v.GetValue(), 0);

    uint8_t out[10];
    std::fill(std::begin(out), std::end(out), 0xEE);
    VInt64(0x1122334455667788LL).CopyToBuffer(out, 24);
    EXPECT_EQ(out[0], 0x88);
    EXPECT_EQ(out[2], 0x66);
    EXPECT_EQ(out[3], 0xEE);
    VInt64(0x1122334455667788LL).CopyToBuffer(out, 128);
    EXPECT_EQ(out[7], 0x11);
    EXPECT_EQ(out[8], 0xEE) << "never more than 8 bytes";
    VInt64(1).CopyToBuffer(out, -1);
    EXPECT_EQ(out[0], 0x88);
    VInt64(1).CopyToBuffer(nullptr, 64);

    auto b = VInt64(0x0102).GetBytes();
    EXPECT_EQ(b[0], 0x02);
    EXPECT_EQ(b[1], 0x01);
    EXPECT_EQ(b[7], 0x00);
}

// ---- VDomain ---------------------------------------------------------------------

TEST(Domain, Buffer) {
    VDomain d;
    EXPECT_EQ(d.GetLength(), 0u);
    EXPECT_EQ(d.GetData(), nullptr);
    const uint8_t data[] = {1, 2, 3};
    d.Assign(data, 3);
    d.Append(data, 2);
    EXPECT_EQ(d.GetLength(), 5u);
    EXPECT_EQ(d.GetData()[3], 1);
    d.Assign(nullptr, 7);
    EXPECT_EQ(d.GetLength(), 0u);
    EXPECT_EQ(d.GetData(), nullptr);
}

} // namespace
