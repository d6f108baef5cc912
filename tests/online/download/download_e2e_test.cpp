// End to end: the download dialog writes a five-node project over the virtual
// bus into five simulated nodes run by another process, which reports what
// each node received.

#include "online/download/download_dlg.h"

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "base/seams/configuration_services.h"
#include "download_support.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "sim_nodes_process.h"
#include "test_env.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <wx/listbox.h>

using namespace zelsim;

namespace {

TEST(DownloadEndToEnd, FiveNodeProjectIntoNodesOfAnotherProcess) {
    zeltest::OpenBuiltResources();
    zeltest::TempDir dir;
    VSimNodesOptions o;
    o.bus = 9;
    o.firstId = 2;
    o.lastId = 6;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, dir.path(), o);
    ASSERT_TRUE(nodes.Listening());

    const auto ini = dir / "ZELAPP.INI";
    std::ofstream(ini) << "[CanInterface]\nFile=virtual:" << o.bus << "\n[Options]\nTimeOut=1000\n";
    ConfigurationServices().mApplicationIni = [ini] { return ini; };
    gGlobalConfiguration->GetNetConfig().SetBaudrate(nodes.Options().kbit);
    const VMessageBoxServices old = MessageBoxServices();
    MessageBoxServices().mShow = [](const VMessage&) { return 1; }; // start: OK

    std::vector<std::unique_ptr<VNetNode>> project;
    NodeSelection selection;
    for (int id = o.firstId; id <= o.lastId; ++id) {
        project.push_back(MakeProjectNode(static_cast<uint8_t>(id), o.pdos, o.objects));
        selection.entries[id] = {1, 0, project.back().get()};
    }
    zeltest::ScriptedHook hook;
    VDownloadSummary summary;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VDownloadDlg&>(d);
        zeltest::PumpEvents();
        EXPECT_TRUE(dlg.Run().Done());
        summary = dlg.Run().Summary();
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    RunDownloadDialog(&selection, true);
    GetCanAccess()->Disconnect();
    MessageBoxServices() = old;
    ConfigurationServices().mApplicationIni = nullptr;

    ASSERT_TRUE(nodes.Finish());
    size_t total = 0;
    for (const auto& n : project) {
        const auto id = static_cast<uint8_t>(n->GetNodeId().GetId());
        const std::vector<VWrite> expected = ExpectedWrites(*n);
        EXPECT_EQ(nodes.Received(id), expected) << int(id);
        total += expected.size();
    }
    EXPECT_EQ(summary.written, total);
    EXPECT_EQ(summary.failed, 0u);
}

} // namespace
