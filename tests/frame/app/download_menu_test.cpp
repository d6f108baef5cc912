// Online > Download chosen in the program started by its own start-up (the same
// as main()), with the CAN interface named in the application INI of a private
// system directory: the download dialog writes the five nodes of the diagram
// over the virtual bus into five simulated nodes run by another process, which
// reports what each node received. The program runs in a forked child; the
// dialog and the boxes are answered through the ui test hook, and the child
// writes what each node should have received and what went wrong to a report.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/download/download_dlg.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"
#include "base/gconfig/global_configuration.h"
#include "download_support.h"
#include "online_run_hook.h"
#include "sim_nodes_process.h"
#include "started_program.h"
#include "virtual_buses.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <chrono>
#include <optional>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zelsim;

/// The virtual bus of this test alone.
constexpr int kBus = zeltest::kDownloadMenuBus;

/// Starts the download with OK, waits in the dialog until it has ended and closes it;
/// every other box or dialog is a fault.
class AnswerDownload : public zeltest::VOnlineRunHook {
public:
    VDownloadSummary summary;
    bool dialogShown = false;
    bool ended = false;

    int AnswerDialog(ui::Dialog& d) override {
        auto* dlg = dynamic_cast<VDownloadDlg*>(&d);
        if (!dlg) {
            faults.push_back("a dialog other than the download dialog");
            return ui::kIdCancel;
        }
        dialogShown = true;
        ended = zeltest::WaitInDialog([dlg] { return dlg->Run().Done(); });
        summary = dlg->Run().Summary();
        if (!ended)
            dlg->PressButton(ui::kIdCancel); // stops the run
        dlg->PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
};

/// In the started program: five nodes in the diagram, the project's bit rate, then
/// Online > Download as the menu sends it. Writes the report: "fault <text>" lines,
/// "summary <written> <failed>" and each node's expected writes.
void DownloadThroughTheMenu(AnswerDownload& hook, const VSimNodesOptions& o, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame) {
        report << "fault no main frame\n";
        return;
    }
    zeltest::PumpStartedProgram();
    if (!gIS->mRoot || zeltest::NetNodes().empty())
        report << "fault the started program has no node in its diagram\n";
    if (!gIS->mRoot)
        return;
    while (zeltest::NetNodes().size() < static_cast<size_t>(o.lastId - o.firstId + 1))
        gIS->mRoot->AppendNode();
    std::vector<VNetNode*> nodes = zeltest::NetNodes();
    for (size_t i = 0; i < nodes.size(); ++i)
        FillProjectNode(*nodes[i], static_cast<uint8_t>(o.firstId + i), o.pdos, o.objects);
    gGlobalConfiguration->GetNetConfig().SetBaudrate(o.kbit);

    wxUpdateUIEvent enabler(ui::WxId(kCmDownload));
    enabler.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(enabler) || !enabler.GetEnabled())
        report << "fault the download command is not enabled\n";
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(kCmDownload));
    choice.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(choice))
        report << "fault the download command is not handled\n";
    zeltest::PumpStartedProgram();
    if (!hook.dialogShown)
        report << "fault no download dialog\n";
    else if (!hook.ended)
        report << "fault the download did not end\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    report << "summary " << hook.summary.written << " " << hook.summary.failed << "\n";
    for (VNetNode* n : zeltest::NetNodes()) {
        const auto id = static_cast<uint8_t>(n->GetNodeId().GetId());
        report << FormatWrites(id, ExpectedWrites(*n));
    }
    // Exit would ask to save the network.
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(DownloadMenu, OnlineDownloadWritesTheFiveNodesOfTheDiagramIntoNodesOfAnotherProcess) {
    zeltest::TempDir work;
    VSimNodesOptions o;
    o.bus = kBus;
    o.firstId = 2;
    o.lastId = 6;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    ASSERT_TRUE(nodes.Listening());
    zeltest::WriteOnlineSystemDirectory(work.path(), kBus);

    std::string failure;
    AnswerDownload hook;
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook,
        [&](std::ostream& text) { DownloadThroughTheMenu(hook, nodes.Options(), text); },
        std::chrono::minutes(3), failure);
    EXPECT_EQ("", failure);
    const bool received = nodes.Finish();
    std::istringstream lines(report);
    std::string writes;
    unsigned written = 0, failed = 0;
    bool summary = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else if (line.rfind("summary ", 0) == 0)
            summary = static_cast<bool>(std::istringstream(line.substr(8)) >> written >> failed);
        else
            writes += line + "\n";
    }
    ASSERT_TRUE(summary) << report;
    ASSERT_TRUE(received) << "the simulated nodes received nothing";
    size_t total = 0;
    for (int id = o.firstId; id <= o.lastId; ++id) {
        const std::vector<VWrite> expected = ParseWrites(writes, static_cast<uint8_t>(id));
        EXPECT_FALSE(expected.empty()) << id;
        EXPECT_EQ(nodes.Received(static_cast<uint8_t>(id)), expected) << id;
        total += expected.size();
    }
    EXPECT_EQ(written, total);
    EXPECT_EQ(failed, 0u);
}

} // namespace
