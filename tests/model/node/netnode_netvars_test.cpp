// The node's network variables: placing, naming, re-packing with mapping entries
// that follow, lookups for mapping entries, the process-image listing, and the
// segment table read at load.

#include "model/node/dyn_map_list.h"
#include "model/netvars/netvar_description.h"
#include "model/netvars/netvar_services.h"

#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/channel/channel_env.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "node_builder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using canopen::AccessType;

using zeltest::AddRecord;
using zeltest::AddVar;

/// A profile-405 node with dynamic channels and the 405 segment table.
void Make405(VNetNode& node) {
    node.GetHeader()->mDynamicChannelsSupported = 1;
    AddVar(node, 0x1000, -1, "0x195");
    node.GetNetVarDescription().InstallDefault(true);
}

/// A transmit PDO 0x1800/0x1A00 with a valid COB-ID mapping the values given.
void MakeTpdo(VNetNode& node, const std::vector<std::string>& entries) {
    AddRecord(node, 0x1800);
    AddVar(node, 0x1800, 1, "0x185");
    AddRecord(node, 0x1A00);
    AddVar(node, 0x1A00, 0, std::to_string(entries.size()), 5);
    for (size_t k = 0; k < entries.size(); ++k)
        AddVar(node, 0x1A00, static_cast<int>(k + 1), entries[k]);
}

std::string Mapping(VNetNode& node, int k) {
    return node.FindObject(0x1A00, static_cast<uint8_t>(k), true)->GetValue().GetParameterValue();
}

TEST(NetVars, CreatePlacesAndNamesVariables) {
    VNetNode node(4);
    Make405(node);
    VChannel* a = node.CreateNetVar("2nd value!", 5, AccessType::ReadOnly);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "_2nd_value_");
    EXPECT_EQ(a->GetIndex(), 0xA040);
    EXPECT_EQ(a->GetSubIndex(), 1);
    EXPECT_EQ(a->GetPdoMapping(), 1);
    VChannel* array = node.FindObject(0xA040, 0, false);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetName(), "NetVarArray");
    EXPECT_EQ(array->GetObjectType(), kOTArray);
    VChannel* b = node.CreateNetVar("2nd value!", 5, AccessType::ReadOnly);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetName(), "_2nd_value_1");
    EXPECT_EQ(b->GetSubIndex(), 2);
    EXPECT_EQ(node.FindObject(0xA040, 0, true)->GetValue().GetParameterValue(), "2");
    VChannel* c = node.CreateNetVar("Speed", 6, AccessType::WriteOnly); // a consumer
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetIndex(), 0xA580);
    std::string name = "Speed";
    node.MakeUniqueName(name);
    EXPECT_EQ(name, "Speed_1");
}

TEST(NetVars, CounterpartOfAnotherNodesVariable) {
    VNetNode sensor(7);
    VChannel* temp = AddVar(sensor, 0x6401, 1, "0", 6, kAccessRO, "Temp sensor", 1);
    VNetNode plc(4);
    Make405(plc);
    VChannel* c = plc.CreateNetVarFrom(*temp);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetAccessType(), kAccessWO);
    EXPECT_EQ(c->GetDataType(), 6u);
    EXPECT_EQ(c->GetIndex(), 0xA580); // consumer segment of UNSIGNED16
    EXPECT_EQ(c->GetName(), "Temp_sensor");
    EXPECT_EQ(c->GetOwner(), &plc);
    EXPECT_EQ(sensor.CreateNetVarFrom(*c), nullptr); // the sensor makes no variables
}

TEST(NetVars, NoPlaceWithoutDynamicChannelsOrSegment) {
    VNetNode plain(4);
    EXPECT_EQ(plain.CreateNetVar("x", 5, AccessType::ReadOnly), nullptr);
    VNetNode node(4);
    node.GetHeader()->mDynamicChannelsSupported = 1;
    VDynChannelSegment only{1, 5, 0x5000, 0x5000, 0};
    node.GetNetVarDescription().SetSegments(&only, 1);
    EXPECT_EQ(node.CreateNetVar("x", 9, AccessType::ReadOnly), nullptr); // no segment for the type
    for (int i = 0; i < 254; ++i)
        ASSERT_NE(node.CreateNetVar("v", 5, AccessType::ReadOnly), nullptr) << i;
    EXPECT_EQ(node.CreateNetVar("full", 5, AccessType::ReadOnly), nullptr); // segment full
}

TEST(NetVars, MappingFollowsAShortMoveAndBecomesADummyAfterAFarOne) {
    struct Case {
        uint16_t from;
        std::string mapping;
    };
    const Case cases[] = {{0xA043, "0xa0400108"}, {0xA068, "0x00050008"}};
    for (const Case& c : cases) {
        VNetNode node(4);
        Make405(node);
        VChannel* v = AddVar(node, c.from, 1, "0", 5, kAccessRO, "v", 1);
        char map[16];
        std::snprintf(map, sizeof map, "0x%04x0108", c.from);
        MakeTpdo(node, {map, "0x00050008"});
        node.ArrangeNetVars();
        VChannel* moved = node.FindObject(0xA040, 1, true);
        ASSERT_NE(moved, nullptr) << std::hex << c.from;
        EXPECT_EQ(moved->GetName(), "v");
        if (c.from == 0xA043) {
            EXPECT_EQ(moved, v); // kept, not copied
        }
        EXPECT_EQ(node.FindObject(c.from, 1, true), nullptr);
        EXPECT_EQ(Mapping(node, 1), c.mapping);
        EXPECT_EQ(Mapping(node, 2), "0x00050008"); // the PDO layout stays
        EXPECT_EQ(node.FindObject(0x1A00, 0, true)->GetValue().GetParameterValue(), "2");
        EXPECT_NE(node.FindObject(0xA040, 0, true), nullptr); // the new array's count
    }
}

TEST(NetVars, ForgottenEntryWithoutDummyOfItsSizeIsRemovedAndReported) {
    EXPECT_EQ(VDynMapList::DummyOfSize(24), 0x00160018u);
    EXPECT_EQ(VDynMapList::DummyOfSize(64), 0x001B0040u);
    EXPECT_EQ(VDynMapList::DummyOfSize(12), 0u);
    VNetNode node(4);
    Make405(node);
    AddVar(node, 0xA068, 1, "0", 5, kAccessRO, "v", 1);
    MakeTpdo(node, {"0x00050008", "0xa068010c", "0x00060010"}); // 12 bits of the variable
    node.ArrangeNetVars();
    EXPECT_EQ(Mapping(node, 1), "0x00050008");
    EXPECT_EQ(Mapping(node, 2), "0x00060010"); // the later entry moved up
    EXPECT_EQ(node.FindObject(0x1A00, 3, true), nullptr);
    EXPECT_EQ(node.FindObject(0x1A00, 0, true)->GetValue().GetParameterValue(), "0x2");
    EXPECT_NE(gReport.GetText().find("entry 2 removed"), std::string::npos);
}

TEST(NetVars, InconsistentMappingBlocksRepacking) {
    VNetNode node(4);
    Make405(node);
    AddVar(node, 0xA043, 1, "0", 5, kAccessRO, "v", 1);
    MakeTpdo(node, {"0xa0430108", "0x21000108"}); // 0x2100 does not exist
    int shown = 0;
    NodeServices().mShowNetVarReport = [&] { ++shown; };
    InstallNetVarServices();
    node.ArrangeNetVars();
    NodeServices().mShowNetVarReport = nullptr;
    EXPECT_EQ(shown, 1);
    EXPECT_NE(node.FindObject(0xA043, 1, true), nullptr); // nothing moved
    EXPECT_EQ(Mapping(node, 1), "0xa0430108");
    EXPECT_NE(gReport.GetText().find("PDO 1A00H inconsistent"), std::string::npos);
    EXPECT_GT(gReport.GetCount(), 0);
}

TEST(NetVars, RepackingEndsAndIsStable) {
    VNetNode node(4);
    Make405(node);
    // Scattered producers and consumers of several types.
    const uint16_t at[] = {0xA07F, 0xA050, 0xA041, 0xA0F0, 0xA5A0, 0xA590};
    const uint32_t type[] = {5, 5, 5, 3, 6, 6};
    const int32_t access[] = {kAccessRO, kAccessRO, kAccessRO, kAccessRO, kAccessWO, kAccessWO};
    for (int i = 0; i < 6; ++i)
        AddVar(node, at[i], 1 + i, "0", type[i], access[i], "v" + std::to_string(i), 1);
    node.ArrangeNetVars();
    std::vector<std::pair<uint16_t, int>> keys;
    for (int i = 0; i < 6; ++i) {
        bool found = false;
        for (uint16_t idx = 0xA000; idx < 0xA900 && !found; ++idx)
            for (int s = 1; s <= 10 && !found; ++s)
                if (VChannel* c = node.FindObject(idx, static_cast<uint8_t>(s), true))
                    if (c->GetName() == "v" + std::to_string(i)) {
                        keys.push_back({idx, s});
                        found = true;
                    }
        EXPECT_TRUE(found) << i;
    }
    EXPECT_EQ(keys[2], (std::pair<uint16_t, int>{0xA040, 1})); // lowest of the three first
    EXPECT_EQ(keys[1], (std::pair<uint16_t, int>{0xA040, 2}));
    EXPECT_EQ(keys[0], (std::pair<uint16_t, int>{0xA040, 3}));
    node.ArrangeNetVars(); // a second run moves nothing
    EXPECT_EQ(node.FindObject(0xA040, 1, true)->GetName(), "v2");
}

TEST(NetVars, VariablesSharingAKeyAreBothMovedOnce) {
    VNetNode node(4);
    Make405(node);
    VChannel* a = AddVar(node, 0xA041, 1, "0", 5, kAccessRO, "a", 1);
    VChannel* b = AddVar(node, 0xA041, 1, "0", 5, kAccessRO, "b", 1);
    node.ArrangeNetVars();
    VChannel* old = node.FindObject(0xA041, 0, false);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetElements()->GetCount(), 0); // neither is left behind
    VChannel* array = node.FindObject(0xA040, 0, false);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetElements()->GetCount(), 3); // sub-index 0 and the two variables
    std::set<VChannel*> moved = {node.FindObject(0xA040, 1, true),
                                 node.FindObject(0xA040, 2, true)};
    EXPECT_EQ(moved, (std::set<VChannel*>{a, b}));
}

TEST(NetVars, ManyScatteredVariablesSomeSharingKeysAreArrangedOnce) {
    VNetNode node(4);
    Make405(node);
    std::mt19937 rng(42);
    const uint32_t types[] = {5, 6, 7, 2, 3, 4};
    constexpr int kCount = 800;
    std::set<VChannel*> made;
    for (int i = 0; i < kCount; ++i) {
        const uint32_t type = types[rng() % 6];
        const bool producer = rng() % 2 == 0;
        uint16_t first = 0;
        for (int s = 0; s < node.GetDynamicSegmentCount(); ++s) {
            const VDynChannelSegment d = node.GetDynamicSegment(s);
            if (d.mDataType == type && d.mDirection == (producer ? 1 : 0))
                first = d.mFirstIndex;
        }
        const auto index = static_cast<uint16_t>(first + rng() % 64);
        const int sub = 1 + static_cast<int>(rng() % 200);
        made.insert(AddVar(node, index, sub, "0", type, producer ? kAccessRO : kAccessWO,
                           "v" + std::to_string(index) + "_" + std::to_string(sub), 1));
    }
    node.ArrangeNetVars();
    // Every variable (or the copy that replaced it after a far move) is in exactly one
    // array, at a key no other variable has.
    std::map<VChannel*, int> seen;
    std::set<std::pair<uint16_t, int>> keys;
    const VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* o = list->GetSlot(i); o && o->GetElements() && o->GetIndex() >= 0xA000)
            for (int k = 0; k < o->GetElements()->GetSlotCount(); ++k)
                if (VChannel* s = o->GetElements()->GetSlot(k); s && s->GetSubIndex() > 0) {
                    ++seen[s];
                    EXPECT_EQ(s->GetIndex(), o->GetIndex());
                    EXPECT_TRUE(keys.insert({s->GetIndex(), s->GetSubIndex()}).second)
                        << std::hex << s->GetIndex() << "/" << int{s->GetSubIndex()};
                }
    EXPECT_EQ(seen.size(), made.size());
    for (const auto& [ch, n] : seen)
        EXPECT_EQ(n, 1) << ch->GetName();
}

TEST(NetVars, MappingLookups) {
    VNetNode node(4);
    Make405(node);
    EXPECT_EQ(node.GetMappedDataType(0x1A00, 0x10000020), 7u);
    EXPECT_EQ(node.GetMappedDataType(0x1A00, 0x10010008), 5u);
    EXPECT_EQ(node.GetMappedDataType(0x1A00, 0x30000018), 22u); // by the length
    EXPECT_EQ(node.GetMappedDataType(0x1A00, 0xA0400108), 5u);  // from the segment
    EXPECT_EQ(node.GetMappedDataType(0x1600, 0xA4C00108), 5u);
    AddVar(node, 0x6000, 1, "0", 6);
    AddVar(node, 0x6000, 2, "0", 6);
    EXPECT_EQ(node.GetMappedDataType(0x1A00, 0x60000308), 6u); // the other sub-objects
    EXPECT_TRUE(node.IsNetVarEntry(0x1A00, 0xA0400108));
    EXPECT_FALSE(node.IsNetVarEntry(0x1600, 0xA0400108)); // wrong direction
    EXPECT_FALSE(node.IsNetVarEntry(0x1A00, 0xA0400008)); // no sub-index
    bool dummy = false;
    EXPECT_EQ(node.GetBitLengthAt(VIndexSubIndex(0x6000, 1, true), dummy), 16u);
    EXPECT_FALSE(dummy);
    EXPECT_EQ(node.GetBitLengthAt(VIndexSubIndex(0x0005, 0, true), dummy), 8u);
    EXPECT_TRUE(dummy);
    EXPECT_EQ(node.GetBitLengthAt(VIndexSubIndex(0x7000, 0, true), dummy), 64u);
    EXPECT_EQ(node.GetBitLengthAt(VIndexSubIndex(0xA100, 3, true), dummy), 16u);
    EXPECT_EQ(node.GetBitLengthAt(VIndexSubIndex(0x7000, 3, true), dummy), 64u);
}

TEST(NetVars, ProcessImageListing) {
    VNetNode node(4);
    node.GetHeader()->mDynamicChannelsSupported = 1;
    node.GetNetVarDescription().InstallDefault(false); // offsets overlap
    ASSERT_NE(node.CreateNetVar("Start", 1, AccessType::ReadOnly), nullptr);
    ASSERT_NE(node.CreateNetVar("Level", 5, AccessType::WriteOnly), nullptr);
    gReport.Clear();
    node.ReportProcessImage();
    const std::string& t = gReport.GetText();
    EXPECT_NE(t.find("Sorted by index:"), std::string::npos);
    EXPECT_NE(t.find("Start"), std::string::npos);
    EXPECT_NE(t.find(" Input  0x0 Bit 0"), std::string::npos);
    EXPECT_NE(t.find(" Output 0x0"), std::string::npos);
    EXPECT_NE(t.find("Sorted by address:"), std::string::npos);
    EXPECT_LT(t.find("Inputs"), t.find("Outputs"));
}

TEST(NetVars, SegmentsReadAtLoadAndArrayCountsAtStore) {
    zeltest::TempDir dir;
    const std::string eds =
        "[DeviceInfo]\nDynamicChannelsSupported=1\n[MandatoryObjects]\nSupportedObjects=1\n"
        "1=0x1000\n[1000]\nParameterName=Device type\nObjectType=7\nDataType=7\n"
        "AccessType=ro\nDefaultValue=0x12D\n";
    zeltest::WriteFile(dir / "plc.eds", eds + "[DynamicChannels]\nNrOfSeg=1\nType1=5\nDir1=ro\n"
                                              "Range1=0x2000-0x2001\nPPOffset1=0\n");
    zeltest::WriteFile(dir / "plain.eds", eds);
    InstallNetVarServices();
    VNetNode node(4);
    node.LoadFile((dir / "plc.eds").string());
    EXPECT_EQ(node.GetDynamicSegmentCount(), 1);
    EXPECT_EQ(node.GetLowestSegmentIndex(), 0x2000);
    VNetNode def(4);
    def.LoadFile((dir / "plain.eds").string());
    EXPECT_EQ(def.GetDynamicSegmentCount(), 8);
    VChannel* v = node.CreateNetVar("x", 5, AccessType::ReadOnly);
    ASSERT_NE(v, nullptr);
    node.FindObject(0x2000, 0, true)->GetValue().SetParameterValue("9");
    node.StoreFile((dir / "out.dcf").string());
    EXPECT_NE(zeltest::ReadFile(dir / "out.dcf").find("[2000sub0]"), std::string::npos);
    VNetNode back(4);
    back.LoadFile((dir / "out.dcf").string());
    EXPECT_EQ(back.FindObject(0x2000, 0, true)->GetValue().GetParameterValue(), "1");
    NodeServices() = {};
}

} // namespace
