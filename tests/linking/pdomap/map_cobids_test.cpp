// The identifier steps of the PDO map: allocation with the partners' wishes,
// resolution, and keeping the identifiers the nodes already use.

#include "base/reports/report.h"
#include "base/util/hex.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "map_fakes.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using linktest::FakeMapNode;

class MapCobIdTest : public ::testing::Test {
protected:
    MapCobIdTest() {
        tx = n1.AddVar(0x6000, kAccessRO, 5);
        rx = n2.AddVar(0x6200, kAccessWO, 5);
        link = mgr.Add(new VCnxn(tx, rx, VPDOTransmissionType(1), 2));
    }
    VMapStruct& MapOf(FakeMapNode& n) {
        auto& m = maps[&n];
        if (!m) {
            m = std::make_unique<VMapStruct>(&n, &mgr, &report);
            m->ReadFromNode();
        }
        return *m;
    }
    /// Puts the link into TPDO 0 of node 1 and RPDO 0 of node 2 under one key.
    VPDOCobId Establish() {
        VPDOCobId key = mgr.NewKey(link->GetTransmissionType());
        VMapStruct& a = MapOf(n1);
        a.TxComPar(0).mCobId = key;
        a.TxMappings().At(0).SetCount(1);
        a.TxMappings().At(0).GetEntry(0).SetMappingValue(0x60000008);
        VMapStruct& b = MapOf(n2);
        b.RxComPar(0).mCobId = key;
        b.RxMappings().At(0).SetCount(1);
        b.RxMappings().At(0).GetEntry(0).SetMappingValue(0x62000008);
        return key;
    }

    VCnxnMgr mgr;
    VReport report;
    FakeMapNode n1{1}, n2{2};
    VChannel *tx, *rx;
    VCnxn* link;
    std::map<const FakeMapNode*, std::unique_ptr<VMapStruct>> maps;
};

TEST_F(MapCobIdTest, LinkClassDecidesTheBlock) {
    Establish();
    MapOf(n1).AllocateCobIds();
    MapOf(n2).AllocateCobIds();
    MapOf(n1).ResolveCobIds();
    MapOf(n2).ResolveCobIds();
    EXPECT_EQ(441u, MapOf(n1).TxComPar(0).mCobId.GetId()); // class 2 of the synchronous link
    EXPECT_EQ(441u, MapOf(n2).RxComPar(0).mCobId.GetId());
    EXPECT_EQ(1u, MapOf(n2).RxComPar(0).mCobId.GetTransmissionType().GetType());
    EXPECT_EQ(0, report.GetCount()) << report.GetText();
}

TEST_F(MapCobIdTest, FixedIdentifierOfThePartnerIsTaken) {
    n2.AddPdoComm(0x1400, "0x1A5", kAccessRO);
    n2.AddPdoMapping(0x1600, {0x62000008});
    n1.AddPdoComm(0x1800, "0x181"); // changeable wish of the sender
    Establish();
    MapOf(n1).AllocateCobIds();
    MapOf(n1).ResolveCobIds();
    MapOf(n2).ResolveCobIds();
    EXPECT_EQ(0x1A5u, MapOf(n1).TxComPar(0).mCobId.GetId());
    EXPECT_EQ(0x1A5u, MapOf(n2).RxComPar(0).mCobId.GetId());
    EXPECT_EQ(0, report.GetCount()) << report.GetText();
}

TEST_F(MapCobIdTest, FixedIdentifierThatIsReservedIsReportedBeforeAnythingIsWritten) {
    // The receiver's read-only COB-ID is reserved: the PDO pair gets another identifier,
    // which the receiver could never take. The resolution reports it as an entry (which keeps
    // the sender from being written with an identifier its receiver does not listen to).
    n2.AddPdoComm(0x1400, "0x1A5", kAccessRO);
    n2.AddPdoMapping(0x1600, {0x62000008});
    mgr.GetTable().Reserve(0x1A5);
    Establish();
    MapOf(n1).AllocateCobIds();
    MapOf(n1).ResolveCobIds();
    EXPECT_EQ(0, report.GetCount()) << report.GetText(); // the sender's entry is changeable
    MapOf(n2).ResolveCobIds();
    const uint32_t given = MapOf(n2).RxComPar(0).mCobId.GetId();
    EXPECT_NE(0x1A5u, given);
    EXPECT_EQ(1, report.GetCount());
    const std::string expected = "0x1A5 -/-> " + HexPrefixed(given);
    EXPECT_NE(std::string::npos, report.GetText().find(expected)) << report.GetText();
    EXPECT_EQ("0x1A5", n2.Value(0x1400, 1));
}

TEST_F(MapCobIdTest, UnplacedKeysAreReported) {
    for (uint32_t id = kFirstAllocId; id <= kLastAllocId; ++id)
        mgr.GetTable().Reserve(id);
    Establish();
    MapOf(n1).AllocateCobIds();
    MapOf(n1).ResolveCobIds();
    EXPECT_FALSE(MapOf(n1).TxComPar(0).mCobId.IsValid());
    EXPECT_EQ(1, report.GetCount());
    EXPECT_NE(std::string::npos, report.GetText().find("[DBT]: "));
    EXPECT_NE(std::string::npos, report.GetText().find("1800"));
}

TEST_F(MapCobIdTest, ExistingIdentifiersAreKeptUnlessReserved) {
    n1.AddPdoComm(0x1800, "0x190");
    n1.AddPdoMapping(0x1A00, {0x60000008});
    n2.AddPdoComm(0x1400, "0x190");
    n2.AddPdoMapping(0x1600, {0x62000008});
    link->SetSenderPdo(0x1800);
    link->SetReceiverPdo(0x1400);
    auto mapOf = [this](const VChannelOwner* o) -> VMapStruct* {
        return o == &n1 ? &MapOf(n1) : o == &n2 ? &MapOf(n2) : nullptr;
    };
    KeepExistingCobIds(mgr, mapOf);
    EXPECT_TRUE(link->IsAssigned());
    EXPECT_EQ(0x190u, MapOf(n1).TxComPar(0).mCobId.GetValue());
    EXPECT_EQ(1u, MapOf(n1).TxComPar(0).mCobId.GetTransmissionType().GetType());
    EXPECT_EQ(1u, MapOf(n1).TxMappings().At(0).GetCount());
    EXPECT_EQ(0x62000008u, MapOf(n2).RxMappings().At(0).GetEntry(0).GetKey());
    EXPECT_EQ(0x190, mgr.GetTable().FindKey(VPDOCobId::FromValue(0x190)));

    // The same with 0x190 reserved in DBT.INI: nothing is kept.
    zeltest::TempDir dir;
    zeltest::WriteFile(dir / "DBT.INI", "[RESERVED]\nCount=1\n1=0x190 kept for a tool\n");
    maps.clear();
    link->SetAssigned(false);
    mgr.LoadReservedIds(dir.path());
    KeepExistingCobIds(mgr, mapOf);
    EXPECT_FALSE(link->IsAssigned());
    EXPECT_FALSE(MapOf(n1).TxComPar(0).mCobId.IsValid());
    EXPECT_TRUE(mgr.GetTable().IsReserved(0x190));
}

} // namespace
