// "Network management..." chosen in a node box's menu of the program started by
// its own start-up: the object-dictionary browser of the node connects over the
// virtual bus to a simulated node run by another process, reads all objects,
// writes a changed value, reads it back from the node and keeps it with OK. The
// program runs in a forked child; its sheet, boxes and dialogs are answered
// through the ui test hook, and the child writes what it saw to a report.

#include "base/lang/resstr.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/grmn/popup_menu.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "frame/app/zel_window.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "online/odbrowser/od_browser.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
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
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zelsim;

/// The virtual bus of this test alone.
constexpr int kBus = zeltest::kObjectBrowserMenuBus;
constexpr uint8_t kId = 2;

/// How long the browser may take for a step.
constexpr std::chrono::minutes kStepLimit{2};

/// Drives the browser's sheet as a user would; every other sheet is a fault. The start
/// query gets OK; the report of read-all (objects the node lacks) is closed.
class DriveBrowser : public zeltest::VOnlineRunHook {
public:
    std::vector<std::string> lines;
    int reports = 0;
    bool sheetShown = false;

    int AnswerDialog(ui::Dialog&) override {
        ++reports;
        return ui::kIdOk;
    }
    int AnswerSheet(ui::PropertySheet& sheet) override {
        sheetShown = true;
        auto* page = dynamic_cast<VNodeMan*>(sheet.Page(0));
        if (!page) {
            faults.push_back("the sheet has no browser page");
            return ui::kIdCancel;
        }
        zeltest::PumpStartedProgram();
        page->PressButton(kCtlBrowserConnect);
        if (!zeltest::PumpAccessUntil([] { return GetCanAccess()->GetSdoState(kId) == 1; },
                                      kStepLimit))
            faults.push_back("the node's SDO channel did not open");
        page->PressButton(kCtlReadAll);
        zeltest::PumpStartedProgram();
        if (!page->SelectObject(0x1017, 0, false))
            faults.push_back("no entry of 0x1017");
        lines.push_back("read " + page->ControlText(kCtlObjectValue));
        page->SetControlText(kCtlObjectValue, "0x4d2");
        page->PressButton(kCtlWriteObject);
        zeltest::PumpAccessUntil([] { return GetCanAccess()->GetSdoState(kId) == 1; }, kStepLimit);
        page->SetControlText(kCtlObjectValue, "");
        page->PressButton(kCtlReadObject);
        zeltest::PumpAccessUntil([&] { return !page->ControlText(kCtlObjectValue).empty(); },
                                 kStepLimit);
        lines.push_back("back " + page->ControlText(kCtlObjectValue));
        sheet.PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
};

/// In the started program: the diagram's node becomes the twin of the simulated one, then
/// its menu's "Network management...". Writes the report lines.
void BrowseThroughTheNodeMenu(DriveBrowser& hook, const VSimNodesOptions& o, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    zeltest::PumpStartedProgram();
    VNetNode* node = nullptr;
    ForEachNetNode([&](VNetNode* n) { node = node ? node : n; });
    if (!frame || !node || !gIS->mRoot) {
        report << "fault the started program has no node in its diagram\n";
        return;
    }
    FillProjectNode(*node, kId, o.pdos, o.objects);
    gGlobalConfiguration->GetNetConfig().SetBaudrate(o.kbit);
    auto* box = dynamic_cast<VDAOGBFunctionBlock*>(
        gIS->mRoot->FirstThat([](const VDisplayableObject& d) { return d.HasNodeId(kId); }));
    if (!box) {
        report << "fault no box of the node\n";
        return;
    }
    box->Activate();
    const VPopupMenu menu = box->BuildMenu();
    const std::string wanted = VResStr(kResMenuNetworkManagement).GetText();
    int id = -1;
    for (const VPopupItem& item : menu.mItems)
        if (item.mText == wanted && !(item.mFlags & VPopupItem::kGrayed))
            id = item.mId;
    if (id < 0) {
        report << "fault the node menu offers no network management\n";
        return;
    }
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(id));
    choice.SetEventObject(frame);
    frame->Client()->GetEventHandler()->ProcessEvent(choice);
    zeltest::PumpStartedProgram();
    if (!hook.sheetShown)
        report << "fault no sheet\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    for (const std::string& l : hook.lines)
        report << l << "\n";
    report << "reports " << hook.reports << "\n";
    report << "kept " << node->FindObject(0x1017, 0, false)->GetValue().GetParameterValue() << "\n";
    GetCanAccess()->Disconnect();
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

/// Runs the program with the browser in place of the main loop; the report's text, or
/// why there is none.
std::string RunProgram(const fs::path& work, const VSimNodesOptions& o, std::string& failure) {
    DriveBrowser hook;
    return zeltest::RunStartedProgram(
        work, hook, [&](std::ostream& report) { BrowseThroughTheNodeMenu(hook, o, report); },
        std::chrono::minutes(3), failure);
}

TEST(BrowserMenu, TheNodeMenuBrowsesReadsAndWritesANodeOfAnotherProcess) {
    zeltest::TempDir work;
    VSimNodesOptions o;
    o.bus = kBus;
    o.firstId = kId;
    o.lastId = kId;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    ASSERT_TRUE(nodes.Listening());
    zeltest::WriteOnlineSystemDirectory(work.path(), kBus);

    std::string failure;
    const std::string report = RunProgram(work.path(), nodes.Options(), failure);
    EXPECT_EQ("", failure);
    std::istringstream in(report);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else
            lines.push_back(line);
    }
    // The simulated node answers every object (no report to show) but holds no value of
    // 0x1017 until it is written: the read gives an empty value; the write goes out as two
    // bytes; the read afterwards shows it, and OK keeps it.
    EXPECT_EQ((std::vector<std::string>{"read ", "back 1234", "reports 0", "kept 1234"}), lines)
        << report;
    ASSERT_TRUE(nodes.Finish());
    bool written = false;
    for (const VWrite& w : nodes.Received(kId))
        written = written || (w.index == 0x1017 && w.data == std::vector<uint8_t>{0xd2, 0x04});
    EXPECT_TRUE(written);
}

} // namespace
