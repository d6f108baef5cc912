// Segment tables and identifiers of network variables.

#include "model/netvars/netvar_description.h"
#include "model/netvars/netvar_names.h"

#include "model/channel/channel_env.h"
#include "base/memini/memini.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::unique_ptr<VMemIniFile> Ini(const std::string& text) {
    auto f = std::make_unique<VMemIniFile>();
    f->LoadFromText(text);
    f->SetPath("/tmp/plc.eds");
    return f;
}

struct Messages {
    Messages() {
        ChannelServices().mShowMessage = [this](const std::string& t) { mTexts.push_back(t); };
    }
    ~Messages() { ChannelServices().mShowMessage = nullptr; }
    std::vector<std::string> mTexts;
};

TEST(NetVarSegments, ReadsRangesAndDirections) {
    struct Case {
        const char* dir;
        const char* range;
        uint8_t direction;
        uint16_t first, last;
    };
    const Case cases[] = {
        {"RWW", "0x5000", 0, 0x5000, 0x5000}, {"wo", "0x6000-0x6003", 0, 0x6000, 0x6003},
        {"ro", "", 1, 0x5000, 0x5000},        {"", "abc", 1, 0x5000, 0x5000},
        {"rw", "0x2000-", 1, 0x2000, 0x2000},
    };
    for (const Case& c : cases) {
        auto ini = Ini(std::string("[DynamicChannels]\nNrOfSeg=1\nType1=7\nDir1=") + c.dir +
                       "\nRange1=" + c.range + "\nPPOffset1=4\n");
        VNetVarDescription d;
        ASSERT_EQ(d.Read(ini.get()), 1);
        VDynChannelSegment s = d.Get(0);
        EXPECT_EQ(s.mDirection, c.direction) << c.dir;
        EXPECT_EQ(s.mFirstIndex, c.first) << c.range;
        EXPECT_EQ(s.mLastIndex, c.last) << c.range;
        EXPECT_EQ(s.mDataType, 7u);
        EXPECT_EQ(s.mPPOffset, 4u);
    }
}

TEST(NetVarSegments, TooManySegmentsAreCutWithMessage) {
    std::string text = "[DynamicChannels]\nNrOfSeg=40\n";
    for (int k = 1; k <= 40; ++k)
        text += "Type" + std::to_string(k) + "=5\nRange" + std::to_string(k) + "=" +
                std::to_string(0x5000 + k) + "\n";
    auto ini = Ini(text);
    Messages msg;
    VNetVarDescription d;
    EXPECT_EQ(d.Read(ini.get()), 36);
    EXPECT_EQ(d.GetCount(), 36);
    ASSERT_EQ(msg.mTexts.size(), 1u);
    EXPECT_EQ(msg.mTexts[0], "Too many Netvar segments in EDS /tmp/plc.eds. Use only 36");
}

TEST(NetVarSegments, MissingSectionGivesNoSegment) {
    auto ini = Ini("[DeviceInfo]\n");
    VNetVarDescription d;
    EXPECT_EQ(d.Read(ini.get()), 0);
    EXPECT_EQ(d.GetLowestSegmentIndex(), 0x5000);
    EXPECT_FALSE(d.SegmentsOverlap());
}

TEST(NetVarSegments, OrderDirectionThenBitLengthThenIndex) {
    VDynChannelSegment in[] = {{1, 7, 0x5100, 0x5100, 0},
                               {0, 5, 0x5300, 0x5300, 8},
                               {1, 1, 0x5200, 0x5200, 2},
                               {0, 1, 0x5400, 0x5400, 0},
                               {1, 5, 0x5000, 0x5000, 4}};
    VNetVarDescription d;
    d.SetSegments(in, 5);
    std::vector<uint16_t> order;
    for (int i = 0; i < d.GetCount(); ++i)
        order.push_back(d.Get(i).mFirstIndex);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x5400, 0x5300, 0x5200, 0x5000, 0x5100}));
    EXPECT_EQ(d.GetLowestSegmentIndex(), 0x5000);
    EXPECT_FALSE(d.SegmentsOverlap()); // offsets of each direction at least 2 apart
}

TEST(NetVarSegments, DefaultTables) {
    VNetVarDescription d;
    d.InstallDefault(false);
    EXPECT_EQ(d.GetCount(), 8);
    EXPECT_EQ(d.GetLowestSegmentIndex(), 0x5000);
    EXPECT_EQ(d.FindTypeForIndex(0x5320, 0), 7u);
    EXPECT_EQ(d.FindTypeForIndex(0x5320, 1), 0u);
    EXPECT_TRUE(d.SegmentsOverlap()); // all offsets 0
    d.InstallDefault(true);
    EXPECT_EQ(d.GetCount(), 36);
    EXPECT_EQ(d.GetLowestSegmentIndex(), 0xA000);
    EXPECT_EQ(d.FindTypeForIndex(0xA03F, 1), 2u);
    EXPECT_EQ(d.FindTypeForIndex(0xA8FF), 27u);
    std::set<uint16_t> starts;
    for (int i = 0; i < d.GetCount(); ++i) {
        EXPECT_EQ(d.Get(i).mLastIndex, d.Get(i).mFirstIndex + 0x3F);
        starts.insert(d.Get(i).mFirstIndex);
        if (i > 0) {
            EXPECT_FALSE(VNetVarDescription::SegmentLess(d.Get(i), d.Get(i - 1)));
        }
    }
    EXPECT_EQ(starts.size(), 36u);
}

TEST(NetVarNames, IdentifierTable) {
    std::set<std::string> used = {"Speed", "_2nd_value_", "Temp_1"};
    auto other = [&](const std::string& n) { return used.count(n) > 0; };
    struct Case {
        const char* name;
        int code;
        const char* result;
    };
    const Case cases[] = {
        {"2nd value!", kNameToIdentifier, "_2nd_value_1"}, // '_2nd_value_' is taken
        {"Speed", kNameMadeUnique, "Speed_1"},
        {"Temp", kNameUnchanged, "Temp"},
        {"  a  b ", kNameToIdentifier, "a_b"},
        {"x__y", kNameToIdentifier, "x_y"},
        {"", kNameToIdentifier, "_"},
        {"Temp 1", kNameToIdentifier, "Temp_1_1"},
    };
    for (const Case& c : cases) {
        std::string r;
        EXPECT_EQ(MakeNetVarIdentifier(c.name, other, r), c.code) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
    }
    std::string r;
    auto none = [](const std::string&) { return false; };
    EXPECT_EQ(MakeNetVarIdentifier("2nd value!", none, r), kNameToIdentifier);
    EXPECT_EQ(r, "_2nd_value_");
}

} // namespace
