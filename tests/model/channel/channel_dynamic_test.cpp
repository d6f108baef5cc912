// Placement of dynamic channels in a node's process image.

#include "fake_owner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zeltest::FakeOwner;

void MakeDynamic(FakeOwner& n) {
    n.mDynamic = true;
    // consumer UNSIGNED16 at 0x5300, producer UNSIGNED16 at 0x5100..0x5101,
    // producer UNSIGNED32 at 0x5120, producer BOOLEAN at 0x5020
    n.mSegments = {{0, 6, 0x5300, 0x5300, 0},
                   {1, 1, 0x5020, 0x5020, 0},
                   {1, 6, 0x5100, 0x5101, 0},
                   {1, 7, 0x5120, 0x5120, 0}};
}

TEST(DynamicChannels, FindSegmentByTypeThenBySize) {
    FakeOwner n(7);
    MakeDynamic(n);
    struct Case {
        const char* what;
        int32_t access;
        uint32_t type;
        int segment;
    };
    const Case cases[] = {
        {"producer UNSIGNED16", kAccessRO, 6, 2},
        {"consumer UNSIGNED16", kAccessWO, 6, 0},
        {"producer INTEGER16 takes the 16-bit segment", kAccessRO, 3, 2},
        {"consumer INTEGER32 has no segment", kAccessRWW, 4, -1},
        {"producer INTEGER32 by size", kAccessRWR, 4, 3},
        {"rw without partner is a consumer", kAccessRW, 6, 0},
        {"producer BOOLEAN", kAccessConst, 1, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<VChannel> ch(n.Make(0x5100, 1, c.access, c.type));
        EXPECT_EQ(VChannel::FindDynamicSegment(ch.get()), c.segment) << c.what;
    }
}

TEST(DynamicChannels, BaseAndRanges) {
    FakeOwner n(7);
    MakeDynamic(n);
    struct Case {
        const char* what;
        uint16_t index;
        int sub;
        int32_t access;
        uint32_t type;
        uint16_t base;
        bool dynamic, inRange;
    };
    const Case cases[] = {
        {"in its segment", 0x5101, 3, kAccessRO, 6, 0x5100, true, true},
        {"sub-index 0 is no variable", 0x5100, 0, kAccessRO, 6, 0x5100, false, true},
        {"no sub-index", 0x5100, -1, kAccessRO, 6, 0x5100, false, true},
        {"beyond its segment", 0x5102, 1, kAccessRO, 6, 0x5100, false, false},
        {"in another segment", 0x5300, 1, kAccessRO, 6, 0x5100, false, true},
        {"no segment: default range", 0x5400, 1, kAccessRWW, 4, 0x5000, true, false},
        {"below the lowest segment", 0x5010, 1, kAccessRO, 1, 0x5020, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<VChannel> ch(n.Make(c.index, c.sub, c.access, c.type));
        EXPECT_EQ(VChannel::GetDynamicSegmentBase(ch.get()), c.base);
        EXPECT_EQ(VChannel::IsDynamicChannel(ch.get()), c.dynamic);
        EXPECT_EQ(VChannel::LiesInDynamicRange(ch.get()), c.inRange);
    }

    n.mDynamic = false;
    std::unique_ptr<VChannel> ch(n.Make(0x5101, 3, kAccessRO, 6));
    EXPECT_FALSE(VChannel::IsDynamicChannel(ch.get()));
    EXPECT_FALSE(VChannel::LiesInDynamicRange(ch.get()));
}

TEST(DynamicChannels, DefaultRangesWithoutSegments) {
    struct Case {
        uint32_t profile;
        uint16_t index;
        uint16_t base;
        bool dynamic;
    };
    const Case cases[] = {
        {401, 0x5000, 0x5000, true},  {401, 0x5FFF, 0x5000, true},
        {401, 0x6000, 0x5000, false}, {401, 0xA000, 0x5000, false},
        {405, 0xA000, 0xA000, true},  {0x00020195, 0xAFFF, 0xA000, true},
        {405, 0x5000, 0xA000, false},
    };
    for (const Case& c : cases) {
        FakeOwner n(3);
        n.mDynamic = true;
        n.mProfile = c.profile;
        std::unique_ptr<VChannel> ch(n.Make(c.index, 1, kAccessRO, 7));
        EXPECT_EQ(VChannel::GetDynamicSegmentBase(ch.get()), c.base) << c.profile;
        EXPECT_EQ(VChannel::IsDynamicChannel(ch.get()), c.dynamic)
            << c.profile << " " << std::hex << c.index;
    }
}

TEST(DynamicChannels, PlaceAndOffset) {
    FakeOwner n(7);
    MakeDynamic(n);
    struct Case {
        const char* what;
        int32_t access;
        uint32_t type;
        uint32_t position;
        uint32_t next;
        uint16_t index;
        uint8_t sub;
        uint32_t offset;
    };
    const Case cases[] = {
        {"UNSIGNED16 at byte 3", kAccessRO, 6, 3, 6, 0x5100, 3, 4},
        {"UNSIGNED16 at byte 4", kAccessRO, 6, 4, 6, 0x5100, 3, 4},
        {"UNSIGNED16 at byte 0", kAccessRO, 6, 0, 2, 0x5100, 1, 0},
        {"UNSIGNED16 element 254", kAccessRO, 6, 508, 510, 0x5101, 1, 508},
        {"BOOLEAN at bit 9", kAccessRO, 1, 9, 10, 0x5020, 10, 1 | (1 << 12)},
        {"BOOLEAN at bit 0", kAccessRO, 1, 0, 1, 0x5020, 1, 0},
        {"UNSIGNED32 at byte 5", kAccessRO, 7, 5, 12, 0x5120, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start inside the segment so the entry counts as dynamic.
        const uint16_t start = c.type == 1 ? 0x5020 : (c.type == 7 ? 0x5120 : 0x5100);
        std::unique_ptr<VChannel> ch(n.Make(start, 1, c.access, c.type));
        EXPECT_EQ(VChannel::PlaceInDynamicSegment(ch.get(), c.position), c.next);
        EXPECT_EQ(ch->GetIndex(), c.index);
        EXPECT_TRUE(ch->HasSubIndex());
        EXPECT_EQ(ch->GetSubIndex(), c.sub);
        EXPECT_EQ(VChannel::GetDynamicOffset(ch.get()), c.offset);
    }
}

TEST(DynamicChannels, NonDynamicChannelKeepsPositionAndKey) {
    FakeOwner n(7);
    MakeDynamic(n);
    std::unique_ptr<VChannel> ch(n.Make(0x2000, 1, kAccessRO, 6));
    EXPECT_EQ(VChannel::PlaceInDynamicSegment(ch.get(), 17), 17u);
    EXPECT_EQ(ch->GetIndex(), 0x2000);
    EXPECT_EQ(ch->GetSubIndex(), 1);
}

} // namespace
