// Writing the PDO map back into a node.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "map_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using linktest::FakeMapNode;

class MapWriteTest : public ::testing::Test {
protected:
    std::unique_ptr<VMapStruct> Map() {
        auto map = std::make_unique<VMapStruct>(&node, &mgr, &report);
        map->ReadFromNode();
        return map;
    }
    /// Gives transmit PDO n an identifier and a mapping.
    static void Use(VMapStruct& map, bool transmit, int n, uint32_t cobId,
                    std::vector<uint32_t> entries,
                    VPDOTransmissionType type = VPDOTransmissionType()) {
        VPDOCobId c = VPDOCobId::FromValue(cobId);
        c.SetTransmissionType(type);
        map.ComPar(transmit, n).mCobId = c;
        VPDOMapping& m = map.Mappings(transmit).At(n);
        m.SetCount(static_cast<uint32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            m.GetEntry(static_cast<int>(i)).SetMappingValue(entries[i]);
    }

    VCnxnMgr mgr;
    VReport report;
    FakeMapNode node{1};
};

TEST_F(MapWriteTest, NewPdoObjectsAreMadeWithTheSupportedSubIndexes) {
    node.AddVar(0x6000, kAccessRO, 5); // 8 bits
    node.mCompact = {1, 2, 5};
    auto map = Map();
    Use(*map, true, 0, 0x1A5, {0x60000000}, VPDOTransmissionType(254, 3, 100));
    map->WriteToNode();
    EXPECT_EQ("0x1a5", node.Value(0x1800, 1));
    EXPECT_EQ("254", node.Value(0x1800, 2));
    EXPECT_EQ("<none>", node.Value(0x1800, 3)); // bit 3 not set
    EXPECT_EQ("<none>", node.Value(0x1800, 4));
    EXPECT_EQ("100", node.Value(0x1800, 5));
    EXPECT_EQ("5", node.Value(0x1800, 0)); // the highest sub-index made
    EXPECT_EQ("0x1", node.Value(0x1A00, 0));
    EXPECT_EQ("0x60000008", node.Value(0x1A00, 1)); // the length filled in
    VChannel* comm = node.Sub(0x1800, 1);
    EXPECT_EQ(kOTVar, comm->GetObjectType());
    EXPECT_EQ(0, comm->GetPdoMapping());
    EXPECT_EQ("COB-ID", comm->GetName());
    EXPECT_EQ(0, report.GetCount()) << report.GetText();
    EXPECT_EQ(1, node.mAfterWrite);
}

TEST_F(MapWriteTest, CommunicationObjectAnnouncesItsHighestSubIndex) {
    // Sub 0 of the file's object counts subs 1 and 2; the write adds sub 3 and sub 5, which a
    // reader limited by sub 0 would not see otherwise. A count that is right stays as written.
    struct Case {
        std::set<int> compact;
        std::string sub0;
        std::string expected;
    };
    for (const Case& c : {Case{{1, 2, 3, 5}, "2", "5"}, Case{{1, 2, 3}, "2", "3"},
                          Case{{1, 2}, "0x02", "0x02"}, Case{{1, 2}, "7", "2"}}) {
        FakeMapNode n{1};
        n.mCompact = c.compact;
        VChannel* comm = n.AddPdoComm(0x1800, "0x181");
        comm->FindElementBySubIndex(0)->GetValue().SetParameterValue(c.sub0);
        n.AddPdoMapping(0x1A00, {});
        VMapStruct map(&n, &mgr, &report);
        map.ReadFromNode();
        Use(map, true, 0, 0x181, {}, VPDOTransmissionType(255, 3, 100));
        Use(map, false, 0, 0x201, {});
        map.WriteToNode();
        EXPECT_EQ(c.expected, n.Value(0x1800, 0)) << "sub 0 was " << c.sub0;
        // The receive PDO's objects are new: sub 0 counts what was made.
        EXPECT_EQ(c.compact.count(5) ? "5" : c.compact.count(3) ? "3" : "2", n.Value(0x1400, 0));
    }
}

TEST_F(MapWriteTest, EventTimerWithoutSubFiveIsReported) {
    node.mCompact = {1, 2};
    node.AddPdoComm(0x1800, "0x181");
    node.AddPdoMapping(0x1A00, {});
    auto map = Map();
    Use(*map, true, 0, 0x181, {}, VPDOTransmissionType(255, 3, 100));
    map->WriteToNode();
    EXPECT_NE(std::string::npos, report.GetText().find("TxPDO0: Timer not supported\n"));
    EXPECT_EQ(nullptr, node.Sub(0x1800, 5));
}

TEST_F(MapWriteTest, MappingEntriesAboveTheCountAreRemoved) {
    node.AddPdoComm(0x1800, "0x181");
    node.AddPdoMapping(0x1A00, {0x60000108, 0x60000208, 0x60000308, 0x60000408});
    auto map = Map();
    Use(*map, true, 0, 0x181, {0x60000108, 0x60000208});
    map->WriteToNode();
    EXPECT_EQ("0x2", node.Value(0x1A00, 0));
    EXPECT_EQ("0x60000208", node.Value(0x1A00, 2));
    EXPECT_EQ(nullptr, node.Sub(0x1A00, 3));
    EXPECT_EQ(nullptr, node.Sub(0x1A00, 4));
    // A node whose PDOs cannot change keeps them.
    FakeMapNode fixed(2);
    fixed.mCanAdd = false;
    fixed.AddPdoComm(0x1800, "0x182");
    fixed.AddPdoMapping(0x1A00, {0x60000108, 0x60000208, 0x60000308});
    VMapStruct m2(&fixed, &mgr, &report);
    m2.ReadFromNode();
    Use(m2, true, 0, 0x182, {0x60000108});
    m2.WriteToNode();
    EXPECT_EQ("0x60000308", fixed.Value(0x1A00, 3));
}

TEST_F(MapWriteTest, ReadOnlyCobIdIsComparedAndReported) {
    struct Case {
        uint32_t computed;
        int counted;
    } cases[] = {{0x181, 0}, {0x182, 1}};
    for (const Case& c : cases) {
        FakeMapNode n(1);
        n.AddPdoComm(0x1800, "0x181", kAccessRO);
        n.AddPdoMapping(0x1A00, {});
        VReport r;
        VMapStruct map(&n, &mgr, &r);
        map.ReadFromNode();
        Use(map, true, 0, c.computed, {});
        map.WriteToNode();
        EXPECT_EQ("0x181", n.Value(0x1800, 1));
        EXPECT_EQ(c.counted, r.GetCount()) << std::hex << c.computed << r.GetText();
    }
}

TEST_F(MapWriteTest, ReadOnlyMappingEntryWithOtherLengthIsReportedNotCounted) {
    node.AddVar(0x6000, kAccessRO, 6);
    node.AddPdoComm(0x1800, "0x181");
    node.AddPdoMapping(0x1A00, {0x60000108});
    node.Sub(0x1A00, 1)->SetAccessType(kAccessRO);
    auto map = Map();
    Use(*map, true, 0, 0x181, {0x60000110});
    map->WriteToNode();
    EXPECT_EQ("0x60000108", node.Value(0x1A00, 1));
    EXPECT_NE(std::string::npos, report.GetText().find(" -/-> 0x60000110"));
    EXPECT_EQ(0, report.GetCount());
}

TEST_F(MapWriteTest, UnusedPdosGetAReservedDisabledIdentifierAndLoseTheirMapping) {
    node.AddPdoComm(0x1800, "0x181");
    node.AddPdoMapping(0x1A00, {0x60000108});
    node.AddPdoComm(0x1801, "0x281", kAccessRO);
    node.Sub(0x1A00, 0)->SetAccessType(kAccessRO); // not defined in the map
    auto map = Map();
    map->WriteToNode();
    EXPECT_EQ("0x80000181", node.Value(0x1800, 1)); // predefined, not enabled
    EXPECT_EQ("0x281", node.Value(0x1801, 1));      // read-only stays
    EXPECT_EQ(nullptr, node.Sub(0x1A00, 0));        // mapping object removed
    EXPECT_TRUE(mgr.GetTable().IsReserved(0x181));
}

} // namespace
