// The download dialog over the in-process bus against simulated nodes: every
// node receives exactly its entry list, a silent node is logged with its
// time-out while the others finish, an abort is logged with its text, a PDO
// whose mapping failed stays disabled, and the summary counts the failures.

#include "online/download/download_dlg.h"
#include "online/install/online_install.h"
#include "base/seams/node_diagram.h"
#include "base/seams/online_services.h"

#include "access_rig.h"
#include "download_support.h"
#include "node_builder.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "model/nodeiter/node_iter.h"
#include "base/gconfig/global_configuration.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

using namespace zelsim;

namespace {

class DownloadDialog : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VAccessRig rig;
    std::vector<std::unique_ptr<VNetNode>> project;
    std::map<uint8_t, std::vector<VWrite>> received;
    NodeSelection selection;

    void SetUp() override { zeltest::OpenBuiltResources(); }

    /// A project node and its simulated twin, which accepts the node's objects.
    VSimNode& Add(uint8_t id) {
        project.push_back(MakeProjectNode(id));
        selection.entries[id].selected = 1;
        selection.entries[id].node = project.back().get();
        VSimNode& sim = rig.AddNode(id);
        AcceptWrites(sim.Dictionary(), ExpectedWrites(*project.back()));
        RecordWrites(sim.Dictionary(), received[id]);
        return sim;
    }

    /// Runs the dialog: it downloads on its own, then OK closes it. Returns the log.
    std::vector<std::string> RunDialog(bool pressStopFirst = false) {
        std::vector<std::string> log;
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            auto& dlg = dynamic_cast<VDownloadDlg&>(d);
            if (pressStopFirst)
                dlg.Run().onBusy = [&](bool busy) {
                    if (busy)
                        dlg.PressButton(ui::kIdCancel); // stops at the loop's first pass
                };
            zeltest::PumpEvents(); // the posted start command runs the download
            EXPECT_TRUE(dlg.Run().Done());
            for (unsigned i = 0; i < dlg.LogList()->GetCount(); ++i)
                log.push_back(dlg.LogList()->GetString(i).ToStdString());
            summary = dlg.Run().Summary();
            dlg.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunDownloadDialog(&selection, true);
        return log;
    }

    static bool Has(const std::vector<std::string>& log, const std::string& part) {
        for (const std::string& l : log)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    VDownloadSummary summary;
};

TEST_F(DownloadDialog, EveryNodeReceivesExactlyItsEntryList) {
    for (uint8_t id : {2, 3, 40})
        Add(id);
    std::vector<std::string> log = RunDialog();
    size_t total = 0;
    for (const auto& n : project) {
        uint8_t id = static_cast<uint8_t>(n->GetNodeId().GetId());
        std::vector<VWrite> expected = ExpectedWrites(*n);
        EXPECT_EQ(received[id], expected) << int(id);
        total += expected.size();
    }
    EXPECT_EQ(summary.written, total);
    EXPECT_EQ(summary.failed, 0u);
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 3], "-------------");
    EXPECT_TRUE(Has(log, "Configuration download finished."));
    EXPECT_TRUE(Has(log, "failed: 0"));
}

TEST_F(DownloadDialog, SilentAndAbortingNodesAreLoggedAndCountedWhileTheOthersFinish) {
    Add(2);
    Add(3).SetSilent(true);
    // node 4 refuses its first write: disabling its first PDO
    Add(4).ScriptSdoFault({VSdoFault::Kind::Abort, 0, 0x06090030});
    std::vector<std::string> log = RunDialog();

    EXPECT_EQ(received[2], ExpectedWrites(*project[0]));
    EXPECT_TRUE(received[3].empty());
    EXPECT_TRUE(Has(log, "Node 3 [1400,1] time out"));
    EXPECT_TRUE(Has(log, "Node 4 [1400,1] Value range of parameter exceeded"));
    // node 4 gets everything but the refused write and the enable of that PDO
    std::vector<VWrite> expected4 = ExpectedWrites(*project[2]);
    expected4.erase(expected4.begin()); // the refused disable
    auto enable = std::find_if(expected4.begin(), expected4.end(), [](const VWrite& w) {
        return w.index == 0x1400 && w.subIndex == 1;
    });
    ASSERT_NE(enable, expected4.end());
    expected4.erase(enable);
    EXPECT_EQ(received[4], expected4);
    EXPECT_TRUE(Has(log, "Node 4 [1400,1] left disabled"));

    const unsigned node3 = static_cast<unsigned>(ExpectedWrites(*project[1]).size());
    EXPECT_EQ(summary.failed, node3 + 2);
    EXPECT_EQ(summary.nodesDropped, 1u);
    EXPECT_EQ(summary.written, received[2].size() + received[4].size());
    EXPECT_TRUE(Has(log, "failed: " + std::to_string(node3 + 2)));
}

TEST_F(DownloadDialog, StopDuringTheRunLogsItAndASecondPressCloses) {
    Add(2);
    std::vector<std::string> log = RunDialog(true);
    EXPECT_TRUE(Has(log, "Download stopped by the user."));
    EXPECT_FALSE(Has(log, "Configuration download finished."));
}

TEST_F(DownloadDialog, WithoutTheOnlineRightNothingIsSent) {
    Add(2);
    VPrjPassword& pw = gGlobalConfiguration->GetPassword();
    pw.SetPassword("secret");
    pw.SetRightsMask(0);
    pw.AskUntilValid([](std::string&) { return false; });
    uint64_t frames = rig.Bus().FrameCount();
    std::vector<std::string> log = RunDialog();
    EXPECT_TRUE(Has(log, "Not online"));
    EXPECT_EQ(rig.Bus().FrameCount(), frames);
    EXPECT_TRUE(received[2].empty());
    pw.Reset();
    pw.SetPassword("");
}

} // namespace

namespace {

/// The diagram of a test: its nodes in a list, installed while it lives.
class VListDiagram {
public:
    std::vector<VNetNode*> nodes;
    VListDiagram() {
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            for (VNetNode* n : nodes)
                f(n);
        };
    }

private:
    VServicesGuard<VNodeDiagramServices> mGuard{NodeDiagramServices()};
};

TEST_F(DownloadDialog, WithoutSelectionEveryNodeOfTheNetworkTakesPart) {
    Add(2);
    Add(3);
    VListDiagram diagram;
    for (auto& n : project)
        diagram.nodes.push_back(n.get());
    std::vector<std::string> log;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VDownloadDlg&>(d);
        zeltest::PumpEvents();
        summary = dlg.Run().Summary();
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    RunDownloadDialog(nullptr, true);
    EXPECT_EQ(received[2], ExpectedWrites(*project[0]));
    EXPECT_EQ(received[3], ExpectedWrites(*project[1]));
    EXPECT_EQ(summary.failed, 0u);
}

TEST_F(DownloadDialog, SelectedIdsWithoutNodeTakeNoPartAndAnEmptyRunEndsAtOnce) {
    VSimNode& sim = rig.AddNode(9);
    AcceptWrites(sim.Dictionary(), ExpectedWrites(*MakeProjectNode(9)));
    RecordWrites(sim.Dictionary(), received[9]);
    selection.entries[9].selected = 1; // flagged, but no project node
    VSimProbe probe(rig.Bus());
    std::vector<std::string> log = RunDialog();
    EXPECT_TRUE(received[9].empty());
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4], "             ");
    EXPECT_EQ(log[log.size() - 3], "-------------");
    EXPECT_EQ(log[log.size() - 2], "Configuration download finished.");
    bool preOperational = false;
    for (const QbxFrame& f : probe.On(0))
        preOperational |= f.data[0] == 0x80 && f.data[1] == 0;
    EXPECT_TRUE(preOperational);
}

TEST_F(DownloadDialog, ANodeWhoseTransfersCannotStartIsReportedAndDoesNotStallTheOthers) {
    Add(2);
    // the tool's own node id: its channel serves the tool's dictionary and starts no transfer
    project.push_back(MakeProjectNode(127));
    selection.entries[127] = {1, 0, project.back().get()};
    std::vector<std::string> log = RunDialog();
    EXPECT_EQ(received[2], ExpectedWrites(*project[0]));
    EXPECT_TRUE(Has(log, "Configuration download finished."));
    EXPECT_EQ(summary.failed, ExpectedWrites(*project[1]).size());
}

// A REAL64 object reaches the node as the double's eight little-endian bytes, whether
// its value is given as a decimal or as the IEEE bit pattern.
TEST_F(DownloadDialog, ARealSixtyFourObjectReachesTheNodeAsTheDoublesEightBytes) {
    project.push_back(MakeProjectNode(5));
    VNetNode& node = *project.back();
    zeltest::AddVar(node, 0x2100, -1, "0x400921FB54442D18", 0x11); // pi
    zeltest::AddVar(node, 0x2101, -1, "-2.5", 0x11);
    selection.entries[5].selected = 1;
    selection.entries[5].node = &node;
    VSimNode& sim = rig.AddNode(5);
    std::vector<VWrite> accepted = ExpectedWrites(node);
    accepted.push_back({0x2100, 0, {}});
    accepted.push_back({0x2101, 0, {}});
    AcceptWrites(sim.Dictionary(), accepted);
    RecordWrites(sim.Dictionary(), received[5]);
    RunDialog();
    EXPECT_EQ(summary.failed, 0u);
    const std::vector<VWrite> golden = {
        {0x2100, 0, {0x18, 0x2d, 0x44, 0x54, 0xfb, 0x21, 0x09, 0x40}},
        {0x2101, 0, {0, 0, 0, 0, 0, 0, 0x04, 0xc0}},
    };
    for (const VWrite& want : golden) {
        auto got = std::find_if(received[5].begin(), received[5].end(),
                                [&](const VWrite& w) { return w.index == want.index; });
        ASSERT_NE(got, received[5].end()) << want;
        EXPECT_EQ(*got, want);
    }
}

// The entry point the diagram and the main window call, once the tools are installed:
// the chosen ids take part, each with the network's node of that id, the others do not.
TEST_F(DownloadDialog, EntryPointDownloadsIntoTheChosenIdsOnly) {
    for (uint8_t id : {2, 3, 40})
        Add(id);
    VListDiagram diagram;
    for (auto& n : project)
        diagram.nodes.push_back(n.get());
    InstallOnlineTools();
    VNodeSelection chosen;
    chosen.Select(2);
    chosen.Select(40);
    chosen.Select(77); // no node of the network has it
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VDownloadDlg&>(d);
        zeltest::PumpEvents();
        summary = dlg.Run().Summary();
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    RunDownloadDialog(&chosen, 1);
    OnlineServices() = VOnlineServices{};
    EXPECT_EQ(received[2], ExpectedWrites(*project[0]));
    EXPECT_TRUE(received[3].empty());
    EXPECT_EQ(received[40], ExpectedWrites(*project[2]));
    EXPECT_EQ(summary.failed, 0u);
}

} // namespace
