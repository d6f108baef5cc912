// The message-database export: the messages, signals, transmitters and receivers
// it writes for a small network, as text and as an independent reader (canmatrix)
// sees them, and the names it gives to nodes and objects that read the same.

#include "exports/dbc/dbc_export.h"
#include "libs/msgdb/msgdb.h"
#include "link_fakes.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel_value.h"

#include "test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using linktest::FakeNode;

namespace {

/// The statement block of one message (its BO_ line and SG_ lines) in DBC text.
std::string MessageBlock(const std::string& text, uint32_t id) {
    const std::string head = "BO_ " + std::to_string(id) + " ";
    size_t at = text.find("\n" + head);
    if (at == std::string::npos)
        return {};
    ++at;
    size_t end = text.find("\n\n", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

/// A network of fake nodes with links, exported into a temporary folder.
class DbcExport : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("dbc_export_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        gCnxnMgr.RemoveAll();
        fs::remove_all(dir);
    }
    FakeNode& Node(uint16_t id, const std::string& name) {
        FakeNode& n = net.Add(id);
        n.mName = name;
        return n;
    }
    VChannel* Var(FakeNode& n, uint16_t index, uint32_t type, const std::string& name) {
        VChannel* v = n.AddVar(index, kAccessRW, type);
        v->SetName(name);
        return v;
    }
    void Link(VChannel* from, VChannel* to) {
        gCnxnMgr.Add(new VCnxn(from, to, VPDOTransmissionType(), 0));
    }
    VSigdexNetwork Network() {
        VSigdexNetwork n;
        for (auto& node : net.mNodes)
            n.mNodes.push_back(node.get());
        n.mLinks = &gCnxnMgr;
        n.mGeneratedBy = "Zel";
        return n;
    }
    std::string Export() {
        const fs::path p = dir / "NET.DBC";
        EXPECT_TRUE(ExportSigdexDatabase(p.string(), Network()));
        return zeltest::ReadFile(p);
    }
    std::string Canmatrix() {
        return zeltest::RunCommand(std::string(ZEL_PYTHON3) + " " + ZEL_CANMATRIX_DUMP + " " +
                                   (dir / "NET.DBC").string() + " 2>&1");
    }

    /// Two nodes, one link each way: "Pump 1" sends a byte and a signed word to
    /// "Valve-2", which sends a word back.
    void BuildTwoNodes() {
        FakeNode& a = Node(1, "Pump 1");
        FakeNode& b = Node(2, "Valve-2");
        VChannel* level = Var(a, 0x2000, 5, "Level");
        VChannel* torque = Var(a, 0x2001, 3, "Torque");
        VChannel* setpoint = Var(a, 0x2100, 6, "Setpoint");
        VChannel* inLevel = Var(b, 0x2200, 5, "InLevel");
        VChannel* inTorque = Var(b, 0x2201, 3, "InTorque");
        VChannel* position = Var(b, 0x2300, 6, "Position");
        a.AddPdoComm(0x1800, "0x181");
        a.AddPdoMapping(0x1A00, {0x20000008, 0x20010010});
        a.AddPdoComm(0x1400, "0x182");
        a.AddPdoMapping(0x1600, {0x21000010});
        b.AddPdoComm(0x1800, "0x182");
        b.AddPdoMapping(0x1A00, {0x23000010});
        b.AddPdoComm(0x1400, "0x181");
        b.AddPdoMapping(0x1600, {0x22000008, 0x22010010});
        Link(level, inLevel);
        Link(torque, inTorque);
        Link(position, setpoint);
    }

    linktest::FakeNetwork net;
    fs::path dir;
};

} // namespace

// The messages of a two-node network with one link each way, as written.
TEST_F(DbcExport, TwoNodesOneLinkEachWay) {
    BuildTwoNodes();
    const std::string text = Export();
    EXPECT_EQ(MessageBlock(text, 0x181), "BO_ 385 N1_T0: 3 Pump_1\n"
                                         " SG_ Level : 0|8@1+ (1,0) [0|0] \"\" Valve_2\n"
                                         " SG_ Torque : 8|16@1- (1,0) [0|0] \"\" Valve_2");
    EXPECT_EQ(MessageBlock(text, 0x182), "BO_ 386 N2_T0: 2 Valve_2\n"
                                         " SG_ Position : 0|16@1+ (1,0) [0|0] \"\" Pump_1");
    EXPECT_NE(text.find("BU_: Pump_1 Valve_2"), std::string::npos) << text.substr(0, 400);
    // The receive PDOs share the identifiers of the transmit PDOs: no second message.
    EXPECT_EQ(text.find("N1_R0"), std::string::npos);
    EXPECT_EQ(text.find("N2_R0"), std::string::npos);
    // The standard messages take the identifiers nothing else uses.
    EXPECT_NE(text.find("BO_ 0 NMTZeroMsg: 2 NMTMaster"), std::string::npos);
    EXPECT_NE(text.find("BO_ 129 EMCY_001: 8 Pump_1"), std::string::npos);
    EXPECT_NE(text.find("BO_ 1794 HBGuard_002: 1 Valve_2"), std::string::npos);
    // Each signal says which object it carries, under the node's own name of it.
    EXPECT_NE(text.find("CM_ SG_ 385 Level \"Level (0x2000)\";"), std::string::npos);
    EXPECT_NE(text.find("CM_ SG_ 386 Position \"Position (0x2300)\";"), std::string::npos);
}

// A mapping entry without object keeps its place as a signal whose comment names the
// entry; an object name that is no identifier keeps its own form in the comment.
TEST_F(DbcExport, SignalCommentsNameTheObjectOrTheDummyEntry) {
    FakeNode& a = Node(1, "A");
    Var(a, 0x2000, 5, "Level 1 (%)");
    a.AddPdoComm(0x1800, "0x181");
    a.AddPdoMapping(0x1A00, {0x00050008, 0x20000008});
    const std::string text = Export();
    EXPECT_EQ(MessageBlock(text, 0x181), "BO_ 385 N1_T0: 2 A\n"
                                         " SG_ SIG5 : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX\n"
                                         " SG_ Level_1____ : 8|8@1+ (1,0) [0|0] \"\" Vector__XXX");
    EXPECT_NE(text.find("CM_ SG_ 385 SIG5 \"Dummy mapping 0x00050008 (8 bits)\";"),
              std::string::npos);
    EXPECT_NE(text.find("CM_ SG_ 385 Level_1____ \"Level 1 (%) (0x2000)\";"), std::string::npos);
}

/// What the transmit PDO objects of the network say, in the form of the canmatrix dump
/// (message, DLC, transmitter; per mapped object start, length, sign, receivers), with
/// the database name of each node given.
std::string PdoView(const std::vector<std::unique_ptr<FakeNode>>& nodes,
                    const std::map<const VChannelOwner*, std::string>& names) {
    auto object = [](FakeNode& n, uint16_t index) -> VChannel* {
        for (int i = 0; i < n.mObjects.GetSlotCount(); ++i)
            if (VChannel* ch = n.mObjects.GetSlot(i); ch && ch->GetIndex() == index)
                return ch;
        return nullptr;
    };
    std::map<uint32_t, std::string> out;
    for (auto& node : nodes)
        for (int k = 0; k < 4; ++k) {
            VChannel* comm = object(*node, 0x1800 + k);
            VChannel* map = object(*node, 0x1A00 + k);
            if (!comm || !map)
                continue;
            const uint32_t id = std::stoul(
                comm->FindElementBySubIndex(1)->GetValue().GetParameterValue(), nullptr, 0);
            std::string block;
            int bits = 0;
            for (int e = 1; VChannel* entry = map->FindElementBySubIndex(e); ++e) {
                VChannel* mapped = object(
                    *node, std::stoul(entry->GetValue().GetParameterValue(), nullptr, 0) >> 16);
                std::set<std::string> rx;
                VCnxnIterator it(&gCnxnMgr);
                while (VCnxn* link = it.Next())
                    if (link->GetSrc() == mapped)
                        rx.insert(names.at(link->GetDst()->GetOwner()));
                std::string receivers;
                for (const std::string& r : rx)
                    receivers += (receivers.empty() ? "" : ",") + r;
                const int length = static_cast<int>(GetBitLength(mapped->GetDataType()));
                block += " SG start=" + std::to_string(bits) + " len=" + std::to_string(length) +
                         " signed=" + std::to_string(IsSignedIntegerType(mapped->GetDataType())) +
                         " rx=" + receivers + "\n";
                bits += length;
            }
            out[id] = "BO " + std::to_string(id) + " dlc=" + std::to_string((bits + 7) / 8) +
                      " tx=" + names.at(node.get()) + "\n" + block;
        }
    std::string all;
    for (auto& [id, block] : out)
        all += block;
    return all;
}

/// The canmatrix dump of the messages with the given identifiers, in the form of PdoView.
std::string DumpView(const std::string& dump, const std::set<uint32_t>& ids) {
    std::istringstream in(dump);
    std::string line, all;
    bool keep = false;
    auto field = [](const std::string& l, const std::string& key) {
        size_t at = l.find(" " + key + "=");
        if (at == std::string::npos)
            return std::string();
        at += key.size() + 2;
        return l.substr(at, l.find(' ', at) - at);
    };
    while (std::getline(in, line)) {
        if (line.rfind("BO ", 0) == 0) {
            const uint32_t id = std::stoul(line.substr(3));
            keep = ids.count(id) != 0;
            if (keep)
                all += "BO " + std::to_string(id) + " dlc=" + field(line, "dlc") +
                       " tx=" + field(line, "tx") + "\n";
        } else if (keep && line.rfind(" SG ", 0) == 0) {
            all += " SG start=" + field(line, "start") + " len=" + field(line, "len") +
                   " signed=" + field(line, "signed") + " rx=" + field(line, "rx") + "\n";
        } else {
            keep = false;
        }
    }
    return all;
}

// canmatrix reads each message and signal the PDO objects describe, with the linked
// partners as receivers; for the two-node network and for nodes and objects whose
// names read the same once cleaned.
TEST_F(DbcExport, CanmatrixReadsThePdoObjects) {
    BuildTwoNodes();
    Export();
    const std::string dump = Canmatrix();
    if (dump.find("No module named") != std::string::npos)
        GTEST_SKIP() << "canmatrix is not installed";
    std::map<const VChannelOwner*, std::string> names{{net.mNodes[0].get(), "Pump_1"},
                                                      {net.mNodes[1].get(), "Valve_2"}};
    EXPECT_EQ(DumpView(dump, {0x181, 0x182}), PdoView(net.mNodes, names)) << dump;
    EXPECT_NE(dump.find("BU Pump_1 comment= CO_ID=1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DB GeneratedBy=Zel"), std::string::npos) << dump;
}

// Nodes and objects whose names read the same once cleaned keep a name each: no
// signal or message is lost, and receivers are the linked nodes themselves.
TEST_F(DbcExport, NamesThatCollideStayApart) {
    FakeNode& a = Node(1, "Pump 1");
    FakeNode& b = Node(2, "Pump-1");
    VChannel* x = Var(a, 0x2000, 5, "Flow rate");
    VChannel* y = Var(a, 0x2001, 5, "Flow-rate");
    VChannel* in = Var(b, 0x2200, 5, "In");
    a.AddPdoComm(0x1800, "0x181");
    a.AddPdoMapping(0x1A00, {0x20000008, 0x20010008});
    b.AddPdoComm(0x1800, "0x182");
    b.AddPdoMapping(0x1A00, {0x22000008});
    Link(y, in);
    const std::string text = Export();
    EXPECT_EQ(MessageBlock(text, 0x181), "BO_ 385 N1_T0: 2 Pump_1\n"
                                         " SG_ Flow_rate : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX\n"
                                         " SG_ Flow_rate_2 : 8|8@1+ (1,0) [0|0] \"\" Pump_1_2");
    EXPECT_EQ(MessageBlock(text, 0x182), "BO_ 386 N2_T0: 1 Pump_1_2\n"
                                         " SG_ In : 0|8@1+ (1,0) [0|0] \"\" Vector__XXX");
    const std::string dump = Canmatrix();
    if (dump.find("No module named") != std::string::npos)
        GTEST_SKIP() << "canmatrix is not installed";
    std::map<const VChannelOwner*, std::string> names{{&a, "Pump_1"}, {&b, "Pump_1_2"}};
    EXPECT_EQ(DumpView(dump, {0x181, 0x182}), PdoView(net.mNodes, names)) << dump;
    (void)x;
}

// A receive PDO that no transmit PDO carries is sent by the node at the other end of
// its links, and received by its own node.
TEST_F(DbcExport, ReceivePdoIsSentByItsProducer) {
    FakeNode& a = Node(1, "Master");
    FakeNode& b = Node(2, "Drive");
    VChannel* out = Var(a, 0x2000, 6, "Speed");
    VChannel* in = Var(b, 0x2200, 6, "SpeedIn");
    b.AddPdoComm(0x1400, "0x202");
    b.AddPdoMapping(0x1600, {0x22000010});
    Link(out, in);
    const std::string text = Export();
    EXPECT_EQ(MessageBlock(text, 0x202), "BO_ 514 N2_R0: 2 Master\n"
                                         " SG_ SpeedIn : 0|16@1+ (1,0) [0|0] \"\" Drive");
}

// Exporting the same network into the database it wrote before gives the same bytes,
// however often (the rewrite neither gains nor loses lines).
TEST_F(DbcExport, ReexportIntoItsOwnDatabaseGivesTheSameBytes) {
    BuildTwoNodes();
    const std::string first = Export();
    const std::string second = Export();
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, Export());
}
