// The identifier usage list and the transmit PDO list of a small network of fake
// nodes: which name each identifier gets, how the report lists them (and says what
// it could not take), and the lines of the TxPDO file.

#include "exports/idlist/id_list.h"
#include "exports/idlist/reserved_conflicts.h"
#include "exports/idlist/txpdo_list.h"
#include "linking/cobid/dbt_file.h"
#include "base/reports/report.h"
#include "link_fakes.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using linktest::FakeNode;

namespace {

class IdLists : public ::testing::Test {
protected:
    void TearDown() override { gCnxnMgr.RemoveAll(); }
    VChannel* Var(FakeNode& n, uint16_t index, uint32_t type, const std::string& name) {
        VChannel* v = n.AddVar(index, kAccessRW, type);
        v->SetName(name);
        return v;
    }
    VSigdexNetwork Network() {
        VSigdexNetwork n;
        for (auto& node : net.mNodes)
            n.mNodes.push_back(node.get());
        n.mLinks = &gCnxnMgr;
        n.mReservedIdDirectory = dir;
        return n;
    }
    std::vector<VChannelOwner*> Nodes() {
        std::vector<VChannelOwner*> nodes;
        for (auto& node : net.mNodes)
            nodes.push_back(node.get());
        return nodes;
    }

    linktest::FakeNetwork net;
    zeltest::TempDir temp;
    fs::path dir = temp.path();
};

} // namespace

// A PDO placed on a standard identifier takes it; the standard names and the named
// reserved identifiers fill the rest, each only where nothing else is.
TEST_F(IdLists, NamesOfPdosStandardMessagesAndReservedIds) {
    FakeNode& n5 = net.Add(5);
    Var(n5, 0x2000, 6, "Speed");
    n5.AddPdoComm(0x1800, "0x85");
    n5.AddPdoMapping(0x1A00, {0x20000010});
    n5.AddPdoComm(0x1801, "0x20000286"); // 29 bits: beyond the table
    n5.AddPdoMapping(0x1A01, {0x20000010});
    zeltest::WriteFile(dir / "DBT.INI", "[RESERVED]\nCount=3\n1=0x300 Display\n2=0x301\n"
                                        "3=0x701 Not the heartbeat\n");
    VUsedIDList names;
    CollectCobIdNames(names, Network());
    EXPECT_EQ(names[0x85], "N5_T0");
    EXPECT_EQ(names[0x86], "EMCY 6");
    EXPECT_EQ(names[0], "NMT");
    EXPECT_EQ(names[0x80], "SYNC");
    EXPECT_EQ(names[0x100], "TIME");
    EXPECT_EQ(names[0x605], "CSDO_005");
    EXPECT_EQ(names[0x585], "SSDO_005");
    EXPECT_EQ(names[0x7E4], "LSS Slave");
    EXPECT_EQ(names[0x7E5], "LSS Master");
    EXPECT_EQ(names[0x6E0], "SDO Manager");
    EXPECT_EQ(names[0x300], "Display");
    EXPECT_EQ(names[0x301], "");                  // a reserved identifier without name
    EXPECT_EQ(names[0x701], "Not the heartbeat"); // reserved before the heartbeats
    EXPECT_EQ(names[0x702], "HBGuard_002");
    EXPECT_EQ(names[0x286], "");
    EXPECT_EQ(names[5000], "");
    names[5000] = "lost";
    EXPECT_EQ(names[4000], "");
}

// The report lists every named identifier in decimal and hexadecimal; one too long for
// the report ends with a line that says how many it left out.
TEST_F(IdLists, ReportListsEveryNameOrSaysWhatItLeftOut) {
    VUsedIDList names;
    names[0x85] = "N5_T0";
    names[0x7E5] = "LSS Master";
    VReport report;
    FormatCobIdNames(names, report);
    const std::string& text = report.GetText();
    EXPECT_NE(text.find("\n\n133\t\t0x85\t\tN5_T0\n2021\t\t0x7e5\t\tLSS Master\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("not listed"), std::string::npos);

    for (size_t id = 0; id < VUsedIDList::kSize; ++id)
        names[id] = std::string(40, 'n');
    FormatCobIdNames(names, report);
    const std::string& full = report.GetText();
    EXPECT_FALSE(report.IsFull());
    size_t lines = 0;
    for (size_t at = full.find("\t\t0x"); at != std::string::npos; at = full.find("\t\t0x", at + 1))
        ++lines;
    ASSERT_LT(lines, VUsedIDList::kSize);
    const std::string last = "... " + std::to_string(VUsedIDList::kSize - lines) +
                             " more identifiers in use are not listed.\n";
    ASSERT_GE(full.size(), last.size());
    EXPECT_EQ(full.substr(full.size() - last.size()), last);
}

// Every mapped object of every valid transmit PDO, with its bit position: a dummy entry
// shifts the positions, a quote in a name becomes '_', an invalid PDO gives nothing, and
// other sections of the file stay.
TEST_F(IdLists, TxPdoListLinesAndGaps) {
    FakeNode& n5 = net.Add(5);
    Var(n5, 0x2000, 6, "Speed");
    Var(n5, 0x2001, 3, "Tor\"que");
    n5.AddPdoComm(0x1800, "0x185");
    n5.AddPdoMapping(0x1A00, {0x20000010, 0x00050008, 0x20010010});
    n5.AddPdoComm(0x1801, "0x80000285");
    n5.AddPdoMapping(0x1A01, {0x20000010});
    FakeNode& n7 = net.Add(7);
    Var(n7, 0x2100, 7, "Count");
    n7.AddPdoComm(0x1802, "0x40000387");
    n7.AddPdoMapping(0x1A02, {0x21000020, 0x21000020, 0x21000020, 0x21000020});
    const fs::path file = dir / "TXPDO.INI";
    zeltest::WriteFile(file, "[Other]\nKeep=1\n[TxPDO]\nCount=0x9\n9=old\n");
    ASSERT_TRUE(WriteTxPdoList(file.string(), Nodes()));
    const std::string text = zeltest::ReadFile(file);
    EXPECT_NE(text.find("[Other]\nKeep=1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("9=old"), std::string::npos) << text;
    EXPECT_NE(text.find("[TxPDO]\nCount=0x5\n"
                        "1=5, \"Speed\", 0x185, 0, 6\n"
                        "2=5, \"Tor_que\", 0x185, 24, 3\n"
                        "3=7, \"Count\", 0x40000387, 0, 7\n"
                        "4=7, \"Count\", 0x40000387, 32, 7\n"
                        "5=7, \"Count\", 0x40000387, 64, 7\n"),
              std::string::npos)
        << text;
    // The third 32-bit entry of node 7 passes 64 bits: it is listed, the PDO ends there.
    EXPECT_EQ(text.find("6=7"), std::string::npos) << text;
}

TEST_F(IdLists, TxPdoListOfANetworkWithoutTransmitPdos) {
    FakeNode& n5 = net.Add(5);
    n5.AddPdoComm(0x1400, "0x205");
    const fs::path file = dir / "EMPTY.INI";
    ASSERT_TRUE(WriteTxPdoList(file.string(), Nodes()));
    const std::string text = zeltest::ReadFile(file);
    EXPECT_NE(text.find("[TxPDO]\nCount=0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("1="), std::string::npos) << text;
}

// Only a PDO with the PDO mark on a reserved identifier is a conflict; each gives one
// counted "Fix PDO!" line with the reserving entry.
TEST_F(IdLists, ReservedIdConflictsOfMarkedPdos) {
    FakeNode& n1 = net.Add(1);
    VChannel* marked = n1.AddPdoComm(0x1800, "0x181");
    marked->SetPdoMark(true);
    n1.AddPdoComm(0x1801, "0x281"); // reserved too, but not marked
    VChannel* invalid = n1.AddPdoComm(0x1400, "0x80000201");
    invalid->SetPdoMark(true);
    VDBTGridList list;
    list[0] = {"0x181", "Drive"};
    list[1] = {"0x281", "Other"};
    list[2] = {"0x201", "Invalid PDO"};
    VReport report;
    EXPECT_EQ(1, ReportReservedIdConflicts(list, Nodes(), report));
    EXPECT_EQ(1, report.GetCount());
    const std::string& text = report.GetText();
    EXPECT_NE(text.find("   \t\tFix PDO! \t\t0x181 Drive\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Other"), std::string::npos) << text;

    marked->SetPdoMark(false);
    VReport none;
    EXPECT_EQ(0, ReportReservedIdConflicts(list, Nodes(), none));
    EXPECT_EQ("", none.GetText());
}
