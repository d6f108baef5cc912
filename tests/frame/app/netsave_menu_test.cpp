// Online > Configuration Download (to the configuration manager) chosen in the
// program started by its own start-up, with the CAN interface named in the
// application INI: three nodes of the diagram, the first of them the network's
// configuration manager, simulated by another process on the virtual bus. The
// nodes receive their downloads, the manager the concise data of the others in
// its 0x1F22 and the store command. The program runs in a forked child; the
// dialog is driven through the ui test hook.

#include "base/gconfig/global_configuration.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "exports/concise/concise_files.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/cfgmgr/netsave_dlg.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"
#include "download_support.h"
#include "online_run_hook.h"
#include "sim_nodes_process.h"
#include "started_program.h"
#include "virtual_buses.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/wx.h>

#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace zelsim;

/// The virtual bus of this test alone.
constexpr int kBus = zeltest::kNetSaveMenuBus;
constexpr uint8_t kManager = 2;

/// Presses Start in the dialog, waits for the end and presses OK; every other box or dialog
/// is a fault.
class AnswerNetSave : public zeltest::VOnlineRunHook {
public:
    std::vector<std::string> log;
    bool shown = false;
    bool ended = false;

    int AnswerDialog(ui::Dialog& d) override {
        auto* dlg = dynamic_cast<VNetSaveDlg*>(&d);
        if (!dlg) {
            faults.push_back("a dialog other than the configuration download");
            return ui::kIdCancel;
        }
        shown = true;
        dlg->PressButton(ui::kIdOk); // Start: runs until the end
        ended = dlg->Run() && dlg->Run()->Done();
        for (unsigned i = 0; i < dlg->LogList()->GetCount(); ++i)
            log.push_back(dlg->LogList()->GetString(i).ToStdString());
        dlg->PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
};

/// In the started program: the nodes, the manager in the network settings, then the command
/// as the menu sends it. Reports faults, each node's expected writes and, as writes of the
/// manager, the concise data it must hold.
void SaveThroughTheMenu(AnswerNetSave& hook, const VSimNodesOptions& o, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame || !gIS->mRoot) {
        report << "fault no main frame or diagram\n";
        return;
    }
    zeltest::PumpStartedProgram();
    while (zeltest::NetNodes().size() < static_cast<size_t>(o.lastId - o.firstId + 1))
        gIS->mRoot->AppendNode();
    std::vector<VNetNode*> nodes = zeltest::NetNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        FillProjectNode(*nodes[i], static_cast<uint8_t>(o.firstId + i), o.pdos, o.objects);
    VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    net.SetBaudrate(o.kbit);
    net.SetMasterNodeId(VNodeId(kManager));
    net.SetConfigManager(true);

    zeltest::ChooseStartedCommand(kCmConfigDownload, report);
    if (!hook.shown)
        report << "fault no configuration download dialog\n";
    else if (!hook.ended)
        report << "fault the run did not end\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    for (const std::string& l : hook.log)
        report << "log " << l << "\n";
    std::vector<VWrite> toManager;
    for (VNetNode* n : zeltest::NetNodes()) {
        const auto id = static_cast<uint8_t>(n->GetNodeId().GetId());
        report << FormatWrites(id, ExpectedWrites(*n));
        std::string data;
        AppendConciseBinary(*n, gGlobalConfiguration->GetConciseOptions(), data);
        if (id != kManager)
            toManager.push_back({0x1F22, id, std::vector<uint8_t>(data.begin(), data.end())});
    }
    report << FormatWrites(0, toManager);
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(NetSaveMenu, TheManagerInAnotherProcessReceivesTheConciseDataOfTheOtherNodes) {
    zeltest::TempDir work;
    VSimNodesOptions o;
    o.bus = kBus;
    o.firstId = kManager;
    o.lastId = kManager + 2;
    o.managerId = kManager;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    ASSERT_TRUE(nodes.Listening());
    zeltest::WriteOnlineSystemDirectory(work.path(), kBus);

    AnswerNetSave hook;
    std::string failure;
    const VSimNodesOptions& options = nodes.Options();
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook, [&](std::ostream& out) { SaveThroughTheMenu(hook, options, out); },
        std::chrono::minutes(3), failure);
    EXPECT_EQ("", failure);
    ASSERT_TRUE(nodes.Finish());
    std::istringstream lines(report);
    std::string log, writes;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else if (line.rfind("log ", 0) == 0)
            log += line.substr(4) + "\n";
        else
            writes += line + "\n";
    }
    for (uint8_t id = kManager + 1; id <= kManager + 2; ++id)
        EXPECT_EQ(ParseWrites(writes, id), nodes.Received(id)) << int(id);
    // The manager: set up to send all nodes to pre-operational, its own download, then the
    // others' concise data, zeros for the free ids, and the store command.
    const std::vector<VWrite> got = nodes.Received(kManager);
    std::vector<VWrite> own = {{0x1F80, 0, {1, 0, 0, 0}}, {0x1F82, 128, {127}}};
    for (const VWrite& w : ParseWrites(writes, kManager))
        own.push_back(w);
    ASSERT_GE(got.size(), own.size());
    EXPECT_EQ(own, std::vector<VWrite>(got.begin(), got.begin() + own.size()));
    std::vector<VWrite> data;
    for (const VWrite& w : got)
        if (w.index == 0x1F22 && w.data.size() > 4)
            data.push_back(w);
    EXPECT_EQ(ParseWrites(writes, 0), data) << log;
    EXPECT_NE(std::string::npos, log.find("Bytes ok")) << log;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ((VWrite{0x1010, 1, {'s', 'a', 'v', 'e'}}), got.back());
}

} // namespace
