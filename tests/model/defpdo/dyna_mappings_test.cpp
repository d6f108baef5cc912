// Default PDO objects and dynamic mapping entries.

#include "model/defpdo/dyna_mappings.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "node_builder.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using zeltest::AddRecord;
using zeltest::AddVar;

std::vector<int> SubIndexes(const VChannel* obj) {
    std::vector<int> v;
    if (obj && obj->GetElements()) {
        obj->GetElements()->Sort();
        for (int i = 0; i < obj->GetElements()->GetSlotCount(); ++i)
            if (VChannel* s = obj->GetElements()->GetSlot(i))
                v.push_back(s->GetSubIndex());
    }
    return v;
}

/// A node to which PDOs may be added: granularity, CompactPDO bits 2..5, 2 receive PDOs.
void MakeAddable(VNetNode& node, uint32_t granularity) {
    node.MapFac().SetValue(granularity);
    node.GetHeader()->mCompactPdoGiven = 1;
    node.GetHeader()->mCompactPdo = 0x1E; // bits 2..5
    node.GetHeader()->mNrOfRxPdo = 2;
}

TEST(DefaultPdos, ReceivePdosWithCompactSubObjects) {
    VNetNode node(3);
    MakeAddable(node, 8);
    NodeServices().mAllocateDefaultPdoCobId = [](uint16_t id, uint16_t index, uint32_t wanted) {
        EXPECT_EQ(wanted, 0x80000000u);
        return 0x200u + id + (index - 0x1400u) * 0x100u;
    };
    EXPECT_TRUE(VDynaMappings::CreateDefaultPdos(node));
    NodeServices().mAllocateDefaultPdoCobId = nullptr;
    for (uint16_t i : {0x1400, 0x1401}) {
        VChannel* comm = node.FindObject(i, 0, false);
        ASSERT_NE(comm, nullptr);
        EXPECT_EQ(comm->GetName(), "RxPDOComPar");
        EXPECT_EQ(comm->GetObjFlags() & kObjFlagMadeByProgram, kObjFlagMadeByProgram);
        EXPECT_EQ(SubIndexes(comm), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(node.FindObject(i, 5, true)->GetName(), "EventTimer");
        EXPECT_EQ(node.FindObject(i, 3, true)->GetName(), "InhibitTime_not_used");
        VChannel* map = node.FindObject(i + 0x200, 0, false);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(node.FindObject(i + 0x200, 0, true)->GetName(), "NrOfMappedObjects");
        EXPECT_EQ(node.FindObject(i + 0x200, 0, true)->GetValue().GetParameterValue(), "0");
        EXPECT_EQ(SubIndexes(map).size(), 9u); // mapping entries 1..8 of granularity 8
    }
    EXPECT_EQ(node.FindObject(0x1400, 1, true)->GetValue().GetParameterValue(), "0x203");
    EXPECT_EQ(node.FindObject(0x1401, 1, true)->GetValue().GetParameterValue(), "0x303");
    EXPECT_EQ(node.FindObject(0x1402, 0, false), nullptr);
    EXPECT_EQ(node.GetHeader()->mRxPdoParamsFound, 2u);
    EXPECT_FALSE(node.CanAddPdos());
}

TEST(DefaultPdos, ExistingIndexIsSkipped) {
    VNetNode node(3);
    MakeAddable(node, 8);
    AddRecord(node, 0x1400);
    node.GetHeader()->mRxPdoParamsFound = 1;
    VDynaMappings::CreateDefaultPdos(node);
    EXPECT_NE(node.FindObject(0x1401, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x1402, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x1600, 0, false), nullptr); // only new PDOs get mappings
}

TEST(DefaultPdos, MappingEntriesByGranularity) {
    for (bool withSub0 : {true, false}) {
        VNetNode node(3);
        node.MapFac().SetValue(8);
        VChannel* map = AddRecord(node, 0x1A00);
        if (withSub0)
            AddVar(node, 0x1A00, 0, "0", 5);
        else
            AddVar(node, 0x1A00, 3, "0x20000108"); // some entry, so the object has subs
        EXPECT_TRUE(VDynaMappings::CreateMappingEntries(*map));
        std::vector<int> want = {0, 1, 2, 3, 4, 5, 6, 7, 8};
        EXPECT_EQ(SubIndexes(map), want);
        EXPECT_EQ(node.FindObject(0x1A00, 8, true)->GetName(), "mappedObj8");
        if (!withSub0) {
            EXPECT_EQ(node.FindObject(0x1A00, 0, true)->GetName(), "mappedObj0");
        }
        EXPECT_FALSE(VDynaMappings::CreateMappingEntries(*map)); // nothing missing now
    }
    VNetNode fixed(3);
    fixed.MapFac().SetValue(0);
    VChannel* map = AddRecord(fixed, 0x1A00);
    EXPECT_FALSE(VDynaMappings::CreateMappingEntries(*map));
}

TEST(DefaultPdos, TrimMappingToCount) {
    VNetNode node(3);
    node.MapFac().SetValue(1);
    VChannel* map = AddRecord(node, 0x1600);
    AddVar(node, 0x1600, 0, "2", 5);
    for (int k = 1; k <= 6; ++k)
        AddVar(node, 0x1600, k, "0", 7, k == 5 ? kAccessRO : kAccessRW);
    EXPECT_TRUE(VDynaMappings::TrimMapping(*node.FindObject(0x1600, 0, true), false));
    EXPECT_EQ(SubIndexes(map), (std::vector<int>{0, 1, 2, 5})); // 5 is not changeable
    EXPECT_FALSE(VDynaMappings::TrimMapping(*map, false));
    node.FindObject(0x1600, 0, true)->GetValue().SetDeviceValue("4");
    EXPECT_TRUE(VDynaMappings::TrimMapping(*map, true)); // fills 3 and 4
    EXPECT_EQ(SubIndexes(map), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(VDynaMappings::TrimMapping(*node.FindObject(0x1600, 3, true), false));
}

TEST(DefaultPdos, CheckNodePdosRemovesOnlyUnusedDefaultPdos) {
    VNetNode node(3);
    MakeAddable(node, 8);
    node.GetHeader()->mNrOfRxPdo = 3;
    // from the device file: never removed
    AddRecord(node, 0x1400);
    AddVar(node, 0x1400, 1, "0x80000200");
    AddRecord(node, 0x1600);
    AddVar(node, 0x1600, 0, "0", 5);
    node.GetHeader()->mRxPdoParamsFound = 1;
    VDynaMappings::CreateDefaultPdos(node);                                  // adds 0x1401, 0x1402
    node.FindObject(0x1402, 1, true)->GetValue().SetParameterValue("0x202"); // in use
    EXPECT_TRUE(VDynaMappings::CheckNodePdos(node, false));
    EXPECT_NE(node.FindObject(0x1400, 0, false), nullptr);
    EXPECT_NE(node.FindObject(0x1600, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x1401, 0, false), nullptr);
    EXPECT_EQ(node.FindObject(0x1601, 0, false), nullptr);
    EXPECT_NE(node.FindObject(0x1402, 0, false), nullptr);
    EXPECT_EQ(node.GetHeader()->mRxPdoParamsFound, 2u);
}

TEST(DefaultPdos, BeyondMappedCount) {
    VNetNode node(3);
    AddRecord(node, 0x1A00);
    AddVar(node, 0x1A00, 0, "2", 5);
    const VIndexSubIndex k3(0x1A00, 3, true), k2(0x1A00, 2, true), k0(0x1A00, 0, true);
    EXPECT_FALSE(VDynaMappings::IsBeyondMappedCount(node, k3, false)); // fixed mapping
    node.MapFac().SetValue(8);
    EXPECT_TRUE(VDynaMappings::IsBeyondMappedCount(node, k3, false));
    EXPECT_FALSE(VDynaMappings::IsBeyondMappedCount(node, k2, false));
    EXPECT_FALSE(VDynaMappings::IsBeyondMappedCount(node, k0, false));
    EXPECT_TRUE(VDynaMappings::IsBeyondMappedCount(node, VIndexSubIndex(0x1A01, 1, true), false));
    EXPECT_FALSE(VDynaMappings::IsBeyondMappedCount(node, VIndexSubIndex(0x2000, 9, true), false));
    EXPECT_TRUE(VDynaMappings::IsMappingIndex(0x17FF));
    EXPECT_FALSE(VDynaMappings::IsMappingIndex(0x1800));
}

} // namespace

namespace {

/// Over every real device file: default PDOs are added and cleaned up again without ever
/// losing an object of the file.
TEST(DefaultPdosShared, NeverRemoveObjectsOfTheFile) {
    ZEL_REQUIRE_SHARED_EDS();
    size_t checked = 0;
    for (const auto& path : zeltest::SharedEdsFiles()) {
        VNetNode node(9);
        node.LoadFile(path.string());
        std::set<std::pair<uint16_t, int>> before;
        const VChannelList* list = node.GetObjects();
        for (int i = 0; i < list->GetSlotCount(); ++i)
            if (VChannel* o = list->GetSlot(i)) {
                before.insert({o->GetIndex(), -1});
                if (o->GetElements())
                    for (int k = 0; k < o->GetElements()->GetSlotCount(); ++k)
                        if (VChannel* s = o->GetElements()->GetSlot(k))
                            before.insert({o->GetIndex(), s->GetSubIndex()});
            }
        checked += before.size();
        VDynaMappings::CreateDefaultPdos(node);
        VDynaMappings::CheckNodePdos(node, false);
        for (const auto& [index, sub] : before) {
            const VChannel* still = sub < 0
                                        ? node.FindObject(index, 0, false)
                                        : node.FindObject(index, static_cast<uint8_t>(sub), true);
            if (still == nullptr && VDynaMappings::IsMappingIndex(index) && sub > 0)
                continue; // surplus entries above the mapped count may go
            EXPECT_NE(still, nullptr) << path.filename() << " " << std::hex << index << " " << sub;
        }
    }
    EXPECT_GT(checked, 1000u);
}

} // namespace
