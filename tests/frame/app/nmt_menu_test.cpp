// The node menu's "Network management..." chosen in the program started by its
// own start-up (the same as main()), with the CAN interface named in the
// application INI of a private system directory: the sheet of the node starts
// it, guards it and makes it store its parameters; the node is simulated by
// another process on the virtual bus, which reports what it received. The
// program runs in a forked child (zeltest::RunStartedProgram); the sheet and the
// boxes are answered through the ui test hook, and the child writes what went
// wrong to a report.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "frame/app/zel_app.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "toolkit/ui/ui_testhook.h"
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
#include <functional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace zelsim;

/// The virtual bus of this test alone.
constexpr int kBus = zeltest::kNmtMenuBus;
constexpr uint8_t kNode = 2;
/// The node menu's "Network management..." (its fourth command).
constexpr int kNodeMenuNetworkManagement = 3;

/// Starts the node and guarding on the state page and stores on the store page; every
/// box other than the start query is a fault.
class ManagementAnswers : public zeltest::VOnlineRunHook {
public:
    std::string caption;

    int AnswerSheet(ui::PropertySheet& sheet) override {
        caption = sheet.GetTitle().ToStdString();
        ui::PropertyPage* state = Select(sheet, kDlgNodeStatePage);
        if (state) {
            state->PressButton(kCtlNmtStart);
            state->SetControlText(kCtlGuardTime, "100");
            state->SetControlText(kCtlLifeTimeFactor, "3");
            state->PressButton(kCtlGuardStart);
            if (!zeltest::PumpAccessUntil(
                    [&] { return state->ControlText(kCtlNodeStateText) == "Operational - Active"; },
                    std::chrono::seconds(10)))
                faults.push_back("state text " + state->ControlText(kCtlNodeStateText));
            state->PressButton(kCtlGuardStop);
        }
        if (ui::PropertyPage* store = Select(sheet, kDlgNodeStorePage))
            store->PressButton(kCtlStore);
        sheet.PressButton(ui::kIdOk);
        return ui::kIdOk;
    }

private:
    ui::PropertyPage* Select(ui::PropertySheet& sheet, int resource) {
        for (int i = 0; i < sheet.PageCount(); ++i)
            if (sheet.Page(i)->ResourceId() == resource && sheet.SelectPage(i)) {
                zeltest::PumpStartedProgram();
                return sheet.Page(i);
            }
        faults.push_back("no page " + std::to_string(resource));
        return nullptr;
    }
};

/// In the started program: the diagram's node gets id 2, then its menu's network
/// management. Writes "fault <text>" lines into the report.
void ManageThroughTheMenu(ManagementAnswers& hook, const VSimNodesOptions& o,
                          std::ostream& report) {
    zeltest::PumpStartedProgram();
    std::vector<VNetNode*> nodes;
    ForEachNetNode([&](VNetNode* n) { nodes.push_back(n); });
    if (!gIS->mRoot || nodes.empty()) {
        report << "fault the started program has no node in its diagram\n";
        return;
    }
    FillProjectNode(*nodes[0], kNode, o.pdos, o.objects);
    gGlobalConfiguration->GetNetConfig().SetBaudrate(o.kbit);
    auto* box = dynamic_cast<VDAOGBFunctionBlock*>(
        gIS->mRoot->FirstThat([](const VDisplayableObject& b) { return b.HasNodeId(kNode); }));
    if (!box) {
        report << "fault no box of the node\n";
        return;
    }
    box->BuildMenu();
    box->OnCommand(kNodeMenuNetworkManagement);
    zeltest::PumpStartedProgram();
    if (hook.caption.find("ID 2 node2") == std::string::npos)
        report << "fault no sheet of the node (caption '" << hook.caption << "')\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    GetCanAccess()->Disconnect();
    // Exit would ask to save the network.
    if (wxWindow* frame = wxTheApp->GetTopWindow())
        frame->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(NmtMenu, NetworkManagementOfTheNodeMenuStartsGuardsAndStoresTheNodeOfAnotherProcess) {
    zeltest::TempDir work;
    VSimNodesOptions o;
    o.bus = kBus;
    o.firstId = kNode;
    o.lastId = kNode;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    ASSERT_TRUE(nodes.Listening());
    zeltest::WriteOnlineSystemDirectory(work.path(), kBus);

    ManagementAnswers hook;
    std::string failure;
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook,
        [&](std::ostream& out) { ManageThroughTheMenu(hook, nodes.Options(), out); },
        std::chrono::minutes(3), failure);
    EXPECT_EQ("", failure);
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
    ASSERT_TRUE(nodes.Finish());
    const std::vector<VWrite> expected = {{0x1010, 1, {'s', 'a', 'v', 'e'}}};
    EXPECT_EQ(nodes.Received(kNode), expected);
}

} // namespace
