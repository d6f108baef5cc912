// The PDO map's reading, lookups and searches for PDOs.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "map_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using linktest::FakeMapNode;

class MapTest : public ::testing::Test {
protected:
    VCnxnMgr mgr;
    VReport report;
    FakeMapNode node{1};
    /// The node's map as a recalculation makes it: read from the node.
    std::unique_ptr<VMapStruct> Map() {
        auto map = std::make_unique<VMapStruct>(&node, &mgr, &report);
        map->ReadFromNode();
        return map;
    }
};

TEST(MapIndexes, PdoNumbersAndDirections) {
    struct Case {
        uint16_t index;
        int number;
        bool transmit;
    } cases[] = {{0x1400, 0, false},   {0x15FF, 511, false}, {0x1600, 0, false},
                 {0x17FF, 511, false}, {0x1800, 0, true},    {0x19FF, 511, true},
                 {0x1A05, 5, true},    {0x1BFF, 511, true},  {0x1C00, -1, false},
                 {0x13FF, -1, false},  {0, -1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.number, VMapStruct::PdoNumberOfIndex(c.index)) << std::hex << c.index;
        EXPECT_EQ(c.transmit, VMapStruct::IsTransmitIndex(c.index)) << std::hex << c.index;
    }
}

TEST_F(MapTest, ReadingMarksChangeableMappingsOnly) {
    node.AddPdoMapping(0x1A00, {0x60000008});
    node.Sub(0x1A00, 0)->SetAccessType(kAccessRO);
    node.AddPdoMapping(0x1A01, {});
    node.AddPdoMapping(0x1600, {});
    node.mRx = 2;
    node.mTx = 3;
    auto owned = Map();
    VMapStruct& map = *owned;
    map.ReadFromNode();
    EXPECT_FALSE(map.TxMappings().IsDefined(0)); // read-only: only compared later
    EXPECT_TRUE(map.TxMappings().IsDefined(1));
    EXPECT_TRUE(map.RxMappings().IsDefined(0));
    EXPECT_FALSE(map.RxMappings().IsDefined(1));
    EXPECT_EQ(2, map.GetRxPdoCount());
    EXPECT_EQ(3, map.GetTxPdoCount());
    EXPECT_EQ(0u, map.TxMappings().At(1).GetCount()); // entries are not read
    EXPECT_EQ(nullptr, map.GetMapping(0));
    EXPECT_EQ(nullptr, map.GetMapping(0x1C00));
    EXPECT_EQ(&map.TxMappings().At(2), map.GetMapping(0x1802));
    EXPECT_EQ(&map.RxComPar(7).mCobId, map.GetCommParCobId(VIndexSubIndex(0x1607, 1, true)));
    EXPECT_TRUE(map.CheckObjects());
}

TEST_F(MapTest, MappingCountAndIndexLimitsAreFatal) {
    VPDOMapping m;
    m.SetCount(64);
    EXPECT_EQ(64u, m.GetCount());
    EXPECT_TRUE(m.IsDefined());
    m.Clear();
    EXPECT_EQ(0u, m.GetCount());
    EXPECT_DEATH(m.SetCount(65), "");
    EXPECT_DEATH(m.GetEntry(64), "");
    VPDOMappings maps;
    EXPECT_DEATH(maps.At(512), "");
    EXPECT_EQ(nullptr, maps.Peek(-1));
}

TEST_F(MapTest, FindMappedPdoHonoursFreeAndCompatiblePdos) {
    auto owned = Map();
    VMapStruct& map = *owned;
    VIndexSubIndex obj(0x6000, 1, true);
    VPDOMapping& m = map.TxMappings().At(3);
    m.SetCount(2);
    m.GetEntry(0).SetMappingValue(0x60000208);
    m.GetEntry(1).SetMappingValue(0x60000108);
    // A free PDO (no key) qualifies whatever the type.
    VIndexSubIndex k = map.FindMappedPdo(obj, true, VPDOTransmissionType(1));
    EXPECT_EQ(0x1A03, k.GetIndex());
    EXPECT_EQ(2, k.GetSubIndex());
    EXPECT_FALSE(map.FindMappedPdo(obj, false, VPDOTransmissionType(1)).IsValid());
    // With a key of an event type: only event types with the same timer fit.
    map.TxComPar(3).mCobId = VPDOCobId::FromValue(5);
    map.TxComPar(3).mCobId.SetTransmissionType(VPDOTransmissionType(255, 3, 100));
    EXPECT_FALSE(map.FindMappedPdo(obj, true, VPDOTransmissionType(1)).IsValid());
    EXPECT_FALSE(map.FindMappedPdo(obj, true, VPDOTransmissionType(254, 3, 0)).IsValid());
    EXPECT_TRUE(map.FindMappedPdo(obj, true, VPDOTransmissionType(254, 3, 100)).IsValid());
    // A mapping that is not defined is not searched.
    map.TxMappings().At(3).SetDefined(false);
    EXPECT_FALSE(map.FindMappedPdo(obj, true, VPDOTransmissionType(254, 3, 100)).IsValid());
}

TEST_F(MapTest, FindPdoMappingObjectChecksTypeTimerAndDefaultCount) {
    node.AddPdoComm(0x1800, "0x181", kAccessRW, "1");
    node.Sub(0x1800, 2)->SetAccessType(kAccessRO);
    node.AddPdoMapping(0x1A00, {0x60000108});
    node.AddPdoComm(0x1801, "0x281", kAccessRW, "255");
    node.Sub(0x1801, 2)->SetAccessType(kAccessRO);
    node.AddPdoMapping(0x1A01, {0x70000008, 0x60000108});
    VIndexSubIndex obj(0x6000, 1, true);
    struct Case {
        VPDOTransmissionType type;
        uint16_t expected; // mapping index, 0 for none
    } cases[] = {
        {VPDOTransmissionType(1), 0x1A00},   // same type as the fixed sub 2
        {VPDOTransmissionType(254), 0x1A01}, // event types fit the fixed 255
        {VPDOTransmissionType(2), 0},        // neither fits
    };
    for (const Case& c : cases) {
        VIndexSubIndex k = VMapStruct::FindPdoMappingObject(
            node, {.object = obj, .transmit = true, .type = c.type});
        EXPECT_EQ(c.expected, k.GetIndex()) << c.type.GetType();
    }
    // An event timer needs a sub 5 that is changeable or holds it.
    EXPECT_FALSE(
        VMapStruct::FindPdoMappingObject(
            node, {.object = obj, .transmit = true, .type = VPDOTransmissionType(254, 3, 50)})
            .IsValid());
    node.AddRecord(0x1802, {{1, "0x381"}, {5, "50"}});
    node.Sub(0x1802, 5)->SetAccessType(kAccessRO);
    node.AddPdoMapping(0x1A02, {0x60000108});
    VIndexSubIndex t = VMapStruct::FindPdoMappingObject(
        node, {.object = obj, .transmit = true, .type = VPDOTransmissionType(254, 3, 50)});
    EXPECT_EQ(0x1A02, t.GetIndex());
    EXPECT_EQ(1, t.GetSubIndex());
    // Sub 0 stored as 0: only the second pass, with its default, finds the entry.
    node.AddPdoMapping(0x1600, {0x62000008});
    node.Sub(0x1600, 0)->GetValue().SetParameterValue("0");
    node.Sub(0x1600, 0)->GetValue().SetDefaultValue("1");
    VIndexSubIndex rx(0x6200, 0, true);
    EXPECT_FALSE(VMapStruct::FindPdoMappingObject(node, {.object = rx}).IsValid());
    EXPECT_EQ(
        0x1600,
        VMapStruct::FindPdoMappingObject(node, {.object = rx, .defaultCounts = true}).GetIndex());
}

TEST_F(MapTest, FreePdoPrefersEmptyMappingObjects) {
    node.mTx = 3;
    node.AddPdoMapping(0x1A00, {0x60000108}); // in use on the node
    node.AddPdoMapping(0x1A01, {});           // empty
    node.AddPdoMapping(0x1A02, {});
    auto owned = Map();
    VMapStruct& map = *owned;
    VMapPdo free = map.FindFreePdo(true, VPDOTransmissionType(1), VMapStruct::FreePdoKey::New);
    EXPECT_EQ(0x1A01, free.key.GetIndex());
    ASSERT_NE(nullptr, free.cobId);
    EXPECT_EQ(free.cobId, &map.TxComPar(1).mCobId);
    EXPECT_TRUE(free.cobId->IsValid()); // a new key
    free = map.FindFreePdo(true, VPDOTransmissionType(1));
    EXPECT_EQ(0x1A02, free.key.GetIndex());
    EXPECT_FALSE(free.cobId->IsValid());
    map.TxMappings().At(2).SetCount(1);
    // Second choice: a changeable mapping object with entries on the node.
    free = map.FindFreePdo(true, VPDOTransmissionType(1));
    EXPECT_EQ(0x1A00, free.key.GetIndex());
    EXPECT_EQ(0, report.GetCount());
}

TEST_F(MapTest, FreePdoOfANodeWithoutPdosIsReported) {
    node.mRx = 0;
    node.mTx = 2;
    node.mCanAdd = false;
    auto owned = Map();
    VMapStruct& map = *owned;
    const VMapPdo none =
        map.FindFreePdo(false, VPDOTransmissionType(), VMapStruct::FreePdoKey::New);
    EXPECT_FALSE(none.key.IsValid());
    EXPECT_EQ(nullptr, none.cobId);
    EXPECT_EQ(1, report.GetCount());
    // PDOs counted, but no mapping object and none may be added: nothing, not reported.
    EXPECT_FALSE(
        map.FindFreePdo(true, VPDOTransmissionType(), VMapStruct::FreePdoKey::New).key.IsValid());
    EXPECT_EQ(1, report.GetCount());
}

TEST_F(MapTest, PdoForChannelFromMapNodeObjectsOrFree) {
    VChannel* var = node.AddVar(0x6000, kAccessRO, 5);
    node.AddPdoComm(0x1800, "0x80000181");
    node.AddPdoMapping(0x1A00, {0x60000008});
    auto owned = Map();
    VMapStruct& map = *owned;
    const VPdoSearch search{.object = var->GetIndexSubIndex(), .transmit = true};
    // The node's own mapping object maps it; the PDO has no key yet: taken.
    VMapPdo found = map.FindPdoForChannel(search);
    EXPECT_FALSE(found.alreadyMapped);
    EXPECT_EQ(0x1A00, found.key.GetIndex());
    EXPECT_EQ(&map.TxComPar(0).mCobId, found.cobId);
    EXPECT_EQ(&map.TxMappings().At(0), found.mapping);
    // Once it is in the map, the map answers.
    found.mapping->SetCount(1);
    found.mapping->GetEntry(0).SetMappingValue(0x60000008);
    found = map.FindPdoForChannel(search);
    EXPECT_TRUE(found.alreadyMapped);
    EXPECT_EQ(0x1A00, found.key.GetIndex());
    EXPECT_EQ(1, found.key.GetSubIndex());
    // Skipping the map and with the node's PDO taken by a key: a free PDO.
    map.TxComPar(0).mCobId = VPDOCobId::FromValue(9);
    VPdoSearch skipping = search;
    skipping.skipMap = true;
    found = map.FindPdoForChannel(skipping);
    EXPECT_FALSE(found.alreadyMapped);
    EXPECT_EQ(0x1A01, found.key.GetIndex());
    EXPECT_EQ(&map.TxComPar(1).mCobId, found.cobId);
}

TEST_F(MapTest, CompareMappingsByPositionAndLength) {
    FakeMapNode other(2);
    VChannel* s = node.AddVar(0x6000, kAccessRO, 5);
    VChannel* r = other.AddVar(0x6200, kAccessWO, 5);
    auto owned = Map();
    VMapStruct& map = *owned;
    VPDOMapping send, recv;
    send.SetCount(2);
    recv.SetCount(2);
    send.GetEntry(0).SetMappingValue(0x60010008);
    send.GetEntry(1).SetMappingValue(0x60000008);
    recv.GetEntry(0).SetMappingValue(0x62010008);
    recv.GetEntry(1).SetMappingValue(0x62000008);
    EXPECT_TRUE(map.CompareMappings(send, recv, s, r));
    recv.GetEntry(1).SetMappingValue(0x62020008);
    EXPECT_FALSE(map.CompareMappings(send, recv, s, r));
    EXPECT_EQ(0, report.GetCount());
    recv.GetEntry(0).SetMappingValue(0x62010010);
    EXPECT_FALSE(map.CompareMappings(send, recv, s, r));
    EXPECT_EQ(1, report.GetCount());
    EXPECT_DEATH(map.CompareMappings(send, recv, nullptr, r), "");
}

TEST_F(MapTest, ReadOnlyEntriesAreComparedNotWritten) {
    auto owned = Map();
    VMapStruct& map = *owned;
    node.AddPdoComm(0x1800, "0x181", kAccessRO, "255");
    node.Sub(0x1800, 2)->SetAccessType(kAccessRO);
    node.AddPdoMapping(0x1A00, {0x60000108});
    node.Sub(0x1A00, 1)->SetAccessType(kAccessRO);
    node.AddPdoComm(0x1801, "0x281");
    struct Case {
        uint16_t index;
        uint8_t sub;
        const char* value;
        bool allowed;
        int counted;
        bool reported;
    } cases[] = {
        {0x1801, 1, "0x999", true, 0, false},      // changeable
        {0x1800, 1, "0x181", false, 0, false},     // same text
        {0x1800, 1, " 0X181 ", false, 0, false},   // case and blanks
        {0x1800, 1, "385", false, 0, false},       // same number
        {0x1800, 1, "0x182", false, 1, true},      // differs: counted
        {0x1A00, 1, "0x60000110", false, 0, true}, // only the length differs
        {0x1A00, 1, "0x60000208", false, 1, true}, // another object
        {0x1800, 2, "254", false, 0, true},        // compatible event type
        {0x1800, 2, "1", false, 1, true},          // incompatible type
    };
    for (const Case& c : cases) {
        report.Clear();
        EXPECT_EQ(c.allowed, map.UpdateEntryAllowed(node.Sub(c.index, c.sub), c.value)) << c.value;
        EXPECT_EQ(c.counted, report.GetCount()) << c.value;
        EXPECT_EQ(c.reported, report.GetText().find(" -/-> ") != std::string::npos) << c.value;
    }
}

} // namespace
