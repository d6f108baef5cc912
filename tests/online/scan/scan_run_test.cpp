// The network scan over the in-process bus against simulated devices: every
// device that answers gets a node box with its identification and the one EDS
// that fits it as its DCF, absent ids and the tool's own id get nothing, a
// device that falls silent or refuses keeps what was gathered while the others
// finish, and a device file read from a device becomes that node's DCF only
// when it reads as a device file.

#include "online/scan/scan_run.h"

#include "scan_fixture.h"
#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/node_services.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "diagram_fixture.h"
#include "download_support.h"
#include "node_builder.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "scan_support.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace zelsim;
namespace fs = std::filesystem;

namespace {

class NetworkScan : public ScanFixture {
protected:
    std::vector<std::string> log;
    std::string report;

    /// Scans with the options; the log and the report are kept.
    void Scan(VScanOptions options = VScanOptions()) {
        run = std::make_unique<VScanRun>(options, nullptr,
                                         [this](const std::string& l) { log.push_back(l); });
        run->showReport = [this](const std::string& text) {
            report = text;
            return true;
        };
        run->Run();
    }

    std::map<int, VNetNode*> Nodes() const {
        std::map<int, VNetNode*> out;
        ForEachNetNode([&](VNetNode* n) { out[n->GetNodeId().GetId()] = n; });
        return out;
    }

    bool Logged(const std::string& part) const {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<VScanRun> run;
};

TEST_F(NetworkScan, FindsIdentifiesAndDescribesEveryDeviceAndSkipsAbsentIds) {
    Device(2);
    Device(3);
    Device(90);
    Scan();
    ASSERT_TRUE(run->Done());
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    for (int id : {2, 3, 90}) {
        ASSERT_TRUE(nodes.count(id)) << id;
        VNetNode& n = *nodes.at(id);
        EXPECT_EQ(n.GetName(), "Node" + std::to_string(id));
        EXPECT_NE(n.GetComment().find(kScanSimName), std::string::npos) << n.GetComment();
        EXPECT_NE(n.GetComment().find("HW 1.2"), std::string::npos);
        EXPECT_EQ(n.GetLastEDS(), kScanSimEdsName);
        EXPECT_TRUE(fs::exists(project / n.GetDcfFileName())) << n.GetDcfFileName();
        EXPECT_NE(n.FindObject(0x1018, 2, true), nullptr) << "the EDS's objects were loaded";
        EXPECT_TRUE(run->Found(static_cast<uint8_t>(id)));
        EXPECT_FALSE(run->TimedOut(static_cast<uint8_t>(id)));
    }
    EXPECT_NE(report.find("Node90"), std::string::npos);
    EXPECT_NE(report.find(std::string("EDS: ") + kScanSimEdsName), std::string::npos);
}

TEST_F(NetworkScan, TheToolsOwnNodeIdIsNeverScanned) {
    Device(4);
    Device(5);
    const VNodeId before = gGlobalConfiguration->GetNetConfig().GetOwnNodeId();
    gGlobalConfiguration->GetNetConfig().SetOwnNodeId(VNodeId(5));
    Scan();
    gGlobalConfiguration->GetNetConfig().SetOwnNodeId(before);
    const auto nodes = Nodes();
    EXPECT_EQ(nodes.size(), 1u);
    EXPECT_TRUE(nodes.count(4));
}

TEST_F(NetworkScan, ADeviceThatFallsSilentOrRefusesKeepsItsBoxWhileTheOthersFinish) {
    using namespace zelsim::sdofault;
    Device(2);
    // Answers 0x1000, then nothing more.
    Device(3).ScriptSdoFault(At(Fault(K::GoSilent), 0x1008, 0));
    // Refuses the device name.
    Device(4).ScriptSdoFault(At(Abort(0x08000000), 0x1008, 0));
    Scan();
    ASSERT_TRUE(run->Done());
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes.at(2)->GetLastEDS(), kScanSimEdsName);
    EXPECT_TRUE(run->TimedOut(3));
    EXPECT_NE(nodes.at(3)->GetComment().find("401"), std::string::npos)
        << "the text gathered before the silence stays: " << nodes.at(3)->GetComment();
    EXPECT_TRUE(nodes.at(3)->GetLastEDS().empty());
    EXPECT_TRUE(Logged("[1008,0]")) << "the refusal is logged";
    EXPECT_FALSE(run->TimedOut(4));
}

TEST_F(NetworkScan, NothingFoundGivesTheMessageInsteadOfAReport) {
    Scan();
    EXPECT_TRUE(Nodes().empty());
    EXPECT_TRUE(report.empty());
    ASSERT_FALSE(rig.messages.empty());
    EXPECT_NE(rig.messages.back().text.find("no device"), std::string::npos);
}

/// A device that stores its own description (0x1022 format 0, 0x1021 the file).
std::string StoredDcf() {
    std::string text = ScanSimEdsText();
    text += "\n[Comments]\nLines=1\nLine1=stored in the device\n";
    while (text.size() < 2 * kMinStoredFileSize)
        text += "; padding of the stored file\n";
    return text;
}

TEST_F(NetworkScan, AFileStoredInTheDeviceBecomesOnlyThatNodesDcf) {
    VSimNode& sim = Device(7);
    sim.Dictionary().AddNumber(0x1022, 0, VSimAccess::ReadOnly, 1, 0);
    const std::string stored = StoredDcf();
    sim.Dictionary().AddDomain(0x1021, 0, VSimAccess::ReadOnly,
                               std::vector<uint8_t>(stored.begin(), stored.end()), 1u << 20);
    const size_t filesBefore =
        std::distance(fs::directory_iterator(project.path()), fs::directory_iterator());
    Scan();
    const auto nodes = Nodes();
    ASSERT_TRUE(nodes.count(7));
    VNetNode& n = *nodes.at(7);
    EXPECT_EQ(n.GetLastEDS(), ">>Scanned from network (Devices Storage)<<");
    EXPECT_EQ(zeltest::ReadFile(project / n.GetDcfFileName()), stored);
    EXPECT_EQ(std::distance(fs::directory_iterator(project.path()), fs::directory_iterator()),
              static_cast<long>(filesBefore + 1))
        << "nothing but the node's DCF is written";
}

TEST_F(NetworkScan, ADamagedStoredFileIsReportedAndTheEdsSearchGoesOn) {
    VSimNode& sim = Device(7);
    sim.Dictionary().AddNumber(0x1022, 0, VSimAccess::ReadOnly, 1, 0);
    std::vector<uint8_t> binary(2000);
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<uint8_t>(i * 7);
    sim.Dictionary().AddDomain(0x1021, 0, VSimAccess::ReadOnly, binary, 1u << 20);
    Scan();
    const auto nodes = Nodes();
    ASSERT_TRUE(nodes.count(7));
    EXPECT_EQ(nodes.at(7)->GetLastEDS(), kScanSimEdsName) << "found by the EDS search instead";
    EXPECT_TRUE(Logged("not used"));
    for (const auto& e : fs::directory_iterator(project.path()))
        EXPECT_EQ(e.path().extension(), ".DCF") << e.path();
}

TEST_F(NetworkScan, NewNodesOnlyLeavesTheProjectsIdsAlone) {
    Device(2);
    Device(3);
    // Node 2 is in the project already.
    VDisplayableObject* box = AppendNodeToGroup(gIS->mRoot);
    ASSERT_TRUE(box && box->AsNodeBox());
    box->AsNodeBox()->GetNetNode()->SetNodeId(2);
    box->AsNodeBox()->GetNetNode()->SetName("mine");
    VScanOptions options;
    options.mWholeNetwork = false;
    options.mNewNodesOnly = true;
    Scan(options);
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes.at(2)->GetName(), "mine");
    EXPECT_TRUE(nodes.at(2)->GetComment().empty());
    EXPECT_FALSE(run->Found(2));
    EXPECT_TRUE(run->Found(3));
}

} // namespace

namespace {

TEST_F(NetworkScan, TheNinthNewNodeOfATouchedProjectOpensASecondGroup) {
    VDisplayableObject* box = AppendNodeToGroup(gIS->mRoot);
    ASSERT_TRUE(box && box->AsNodeBox());
    box->AsNodeBox()->GetNetNode()->SetNodeId(1);
    box->AsNodeBox()->GetNetNode()->SetName("mine");
    for (uint8_t id = 2; id <= 10; ++id)
        Device(id);
    VScanOptions options;
    options.mWholeNetwork = false;
    options.mNewNodesOnly = true;
    options.mIdentifyEds = false;
    Scan(options);
    EXPECT_EQ(Nodes().size(), 10u);
    std::vector<int> membersPerGroup;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        if (&o != gIS->mRoot && o.AsGroup()) {
            int members = 0;
            if (VDisplayableObject* chain = o.GetMemberChain())
                chain->ForEachUntil([&](VDisplayableObject& m) {
                    members += m.AsNodeBox() ? 1 : 0;
                    return 0;
                });
            membersPerGroup.push_back(members);
        }
        return 0;
    });
    EXPECT_EQ(membersPerGroup, (std::vector<int>{8, 1}));
}

TEST_F(NetworkScan, AConfigurationManagerGivesEachNodeItStoresItsDcf) {
    // Node 10 keeps the DCFs of nodes 11 and 12 (format 0), none of its own.
    VSimNode& manager = Device(10);
    Device(11);
    Device(12);
    const std::string stored = StoredDcf();
    manager.Dictionary().AddNumber(0x1F21, 0, VSimAccess::ReadOnly, 1, 127);
    for (uint8_t id : {11, 12}) {
        manager.Dictionary().AddNumber(0x1F21, id, VSimAccess::ReadOnly, 1, 0);
        const std::string text = stored + "; of node " + std::to_string(id) + "\n";
        manager.Dictionary().AddDomain(0x1F20, id, VSimAccess::ReadOnly,
                                       std::vector<uint8_t>(text.begin(), text.end()), 1u << 20);
    }
    Scan();
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes.at(10)->GetLastEDS(), kScanSimEdsName);
    for (int id : {11, 12}) {
        VNetNode& n = *nodes.at(id);
        EXPECT_EQ(n.GetLastEDS(),
                  ">>Scanned from network (Configuration Manager DCF/EDS Storage)<<")
            << id;
        EXPECT_EQ(zeltest::ReadFile(project / n.GetDcfFileName()),
                  stored + "; of node " + std::to_string(id) + "\n");
    }
}

TEST_F(NetworkScan, ReadingTheProjectsValuesReportsWhatDiffersOnTheDevice) {
    VSimNode& sim = Device(2);
    sim.Dictionary().AddNumber(0x1017, 0, VSimAccess::ReadWrite, 2, 250);
    VDisplayableObject* box = AppendNodeToGroup(gIS->mRoot);
    ASSERT_TRUE(box && box->AsNodeBox());
    VNetNode& projectNode = *box->AsNodeBox()->GetNetNode();
    FillProjectNode(projectNode, 2, 0, 3);
    // Two objects of a data type the comparison leaves out give one line that says so.
    zeltest::AddVar(projectNode, 0x2100, -1, "", 15);
    zeltest::AddVar(projectNode, 0x2101, -1, "", 15);
    VScanOptions options;
    options.mWholeNetwork = false;
    options.mReadProjectValues = true;
    Scan(options);
    EXPECT_FALSE(run->Found(2)) << "a project node is not identified again";
    EXPECT_NE(report.find("Node2"), std::string::npos) << report;
    EXPECT_NE(report.find("102 -> 0xfa"), std::string::npos) << report;
    const std::string header = "Not compared: objects of data type";
    const size_t at = report.find(header);
    EXPECT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.find(header, at + 1), std::string::npos) << "written once: " << report;
}

} // namespace
