// The communication report of a node after a recalculation. The language texts
// are not loaded here, so only the program's own pieces of text show.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/commreport/comm_report.h"
#include "map_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using linktest::FakeMapNode;

class CommReportTest : public ::testing::Test {
protected:
    std::unique_ptr<VMapStruct> Map() {
        auto map = std::make_unique<VMapStruct>(&node, &mgr, &report);
        map->ReadFromNode();
        return map;
    }
    bool Has(const std::string& piece) const {
        return report.GetText().find(piece) != std::string::npos;
    }

    VCnxnMgr mgr;
    VReport report;
    FakeMapNode node{5};
};

TEST(CommReport, CobIdLine) {
    struct Case {
        uint32_t value;
        uint32_t type;
        const char* prefix;
        const char* line;
    } cases[] = {
        {0x181, 255, "", "181H (385 / 181H ) TransType 255"},
        {0x1C0, 1, "Const ", "Const 1c0H (448 / 1c0H ) TransType 1"},
        {0x40000281, 254, "", "40000281H (641 / 281H ) TransType 254"},
        {0x20012345, 0, "", "20012345H (74565 / 12345H Xtd ) TransType 0"},
    };
    for (const Case& c : cases) {
        VPDOCobId cob = VPDOCobId::FromValue(c.value);
        cob.SetTransmissionType(VPDOTransmissionType(c.type));
        EXPECT_EQ(c.line, FormatCobIdLine(cob, c.prefix));
    }
}

TEST_F(CommReportTest, NodeWithoutUsedPdosCountsItsFreeOnes) {
    node.AddPdoComm(0x1800, "0x185");                 // changeable: free
    node.AddPdoComm(0x1801, "0x80000285", kAccessRO); // fixed, switched off: free
    node.AddPdoComm(0x1400, "0x205");                 // one free receive PDO
    auto map = Map();
    WriteNodeCommReport(*map, report);
    EXPECT_FALSE(Has("PDO1 "));
    EXPECT_TRUE(Has("\t2")); // two free transmit PDOs: tab and count
    EXPECT_TRUE(Has("4"));   // the numbers of PDOs the node supports
    EXPECT_TRUE(Has("Guard-ID: 705H (1797)\n"));
    EXPECT_TRUE(Has("EMCY-ID: 85H (133)\n"));
}

TEST_F(CommReportTest, UsedPdosWithTimerMappingAndDummies) {
    node.AddVar(0x6000, kAccessRO, 5);
    auto map = Map();
    VPDOCobId tx = VPDOCobId::FromValue(0x1A5);
    tx.SetTransmissionType(VPDOTransmissionType(254, 3, 100));
    map->TxComPar(0).mCobId = tx;
    VPDOMapping& m = map->TxMappings().At(0);
    m.SetCount(3);
    m.GetEntry(0).SetMappingValue(0x60000008);
    m.GetEntry(1).SetMappingValue(0x00050008); // dummy of data type 5
    m.GetEntry(2).SetMappingValue(0x00070020); // index 7: no dummy
    VPDOCobId rx = VPDOCobId::FromValue(0x1A6);
    rx.SetTransmissionType(VPDOTransmissionType(254, 3, 50));
    map->RxComPar(1).mCobId = rx;
    map->RxMappings().At(1).SetCount(0);
    WriteNodeCommReport(*map, report);
    EXPECT_TRUE(Has("PDO1 1a5H (421 / 1a5H ) TransType 254 Timer=100msec\n"));
    EXPECT_TRUE(Has("\t\tvar24576 (6000)\n"));
    EXPECT_TRUE(Has("\t\tDummy5: 8 Bit\n"));
    EXPECT_TRUE(Has("\t\t (7,0)\n"));
    EXPECT_TRUE(Has("PDO2 1a6H (422 / 1a6H ) TransType 254\n")); // no timer on receive
}

TEST_F(CommReportTest, FixedActivePdoWithoutLinkIsListedAndRecorded) {
    node.AddVar(0x6000, kAccessRO, 5);
    node.AddPdoComm(0x1803, "0x1C0", kAccessRO, "1");
    node.AddPdoMapping(0x1A03, {0x60000008, 0});
    node.Sub(0x1A03, 0)->SetAccessType(kAccessRO); // not defined in the map
    auto map = Map();
    WriteNodeCommReport(*map, report);
    EXPECT_TRUE(Has("PDO4 Const 1c0H (448 / 1c0H ) TransType 1\n\t\tvar24576 (6000)\n\t\t??\n"));
    EXPECT_EQ(0x1C0u, map->TxComPar(3).mCobId.GetValue());
    EXPECT_EQ(1u, map->TxComPar(3).mCobId.GetTransmissionType().GetType());
}

TEST_F(CommReportTest, UnconnectedObjectsAreListedUpToTen) {
    FakeMapNode other(6);
    VChannel* partner = other.AddVar(0x6200, kAccessWO, 5);
    std::vector<VChannel*> vars;
    for (uint16_t i = 0; i < 12; ++i)
        vars.push_back(node.AddVar(static_cast<uint16_t>(0x6000 + i), kAccessRO, 5));
    node.AddVar(0x2000, kAccessRW, 5)->SetPdoMapping(0); // not mappable: not counted
    auto map = Map();
    // None connected.
    WriteUnconnectedObjects(*map, report);
    EXPECT_FALSE(Has("var"));
    // One connected: eleven without link are only counted.
    mgr.Add(new VCnxn(vars[0], partner, VPDOTransmissionType(), 3));
    report.Clear();
    WriteUnconnectedObjects(*map, report);
    EXPECT_EQ("11.\n", report.GetText());
    // Two unconnected are listed.
    for (size_t i = 1; i < 10; ++i)
        mgr.Add(new VCnxn(vars[i], partner, VPDOTransmissionType(), 3));
    report.Clear();
    WriteUnconnectedObjects(*map, report);
    EXPECT_EQ("2:\n\tvar24586 (600a)\n\tvar24587 (600b)\n", report.GetText());
    // All connected: nothing.
    for (size_t i = 10; i < 12; ++i)
        mgr.Add(new VCnxn(vars[i], partner, VPDOTransmissionType(), 3));
    report.Clear();
    WriteUnconnectedObjects(*map, report);
    EXPECT_EQ("", report.GetText());
}

TEST_F(CommReportTest, GuardingAndEmergencyIdentifiers) {
    node.AddVar(0x100E, kAccessRW, 7)->GetValue().SetParameterValue("$NODEID+0x700");
    node.AddVar(0x1014, kAccessRW, 7)->GetValue().SetParameterValue("0x85");
    auto map = Map();
    WriteNodeCommReport(*map, report);
    EXPECT_TRUE(Has("Guard-ID: \"$NODEID+0x700\"->705H (1797)\n"));
    EXPECT_TRUE(Has("EMCY-ID: 85H (133)\n"));
    FakeMapNode noId(0);
    VMapStruct m2(&noId, &mgr, &report);
    m2.ReadFromNode();
    report.Clear();
    WriteNodeCommReport(m2, report);
    EXPECT_FALSE(Has("Guard-ID"));
    EXPECT_FALSE(Has("EMCY-ID"));
}

} // namespace
