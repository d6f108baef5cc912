// Online > Scan chosen in the program started by its own start-up (the same as
// main()), with the CAN interface named in the application INI of a private
// system directory: the scan finds five simulated devices run by another
// process on the virtual bus, adds a node box for each, identifies each by the
// one EDS of the library that fits it, copies that EDS into the project as the
// node's DCF, and the project then saves like any other. The program runs in a
// forked child; the dialogs and boxes are answered through the ui test hook and
// the child writes what it found to a report.

#include "base/gconfig/global_configuration.h"
#include "base/projdir/project_dir.h"
#include "diagram/grmn/info.h"
#include "frame/app/project_commands.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "online/scan/scan_dlg.h"
#include "platform/system/sys_dirs.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"
#include "scan_support.h"
#include "online_run_hook.h"
#include "started_program.h"
#include "virtual_buses.h"
#include "sim_nodes_process.h"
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
constexpr int kBus = zeltest::kScanMenuBus;

/// Takes the options as they stand (the whole network, with the EDS search), waits in the
/// scan dialog until the scan has ended and closes it; the report is confirmed. Every box
/// but the start query is a fault.
class AnswerScan : public zeltest::VOnlineRunHook {
public:
    bool optionsShown = false;
    bool scanShown = false;
    bool ended = false;
    bool reportShown = false;

    int AnswerDialog(ui::Dialog& d) override {
        if (auto* options = dynamic_cast<VScanOptDlg*>(&d)) {
            optionsShown = true;
            options->PressButton(ui::kIdOk);
            return ui::kIdOk;
        }
        auto* dlg = dynamic_cast<VScanDlg*>(&d);
        if (!dlg) {
            reportShown = true; // the scan's report
            return ui::kIdOk;
        }
        scanShown = true;
        ended = zeltest::WaitInDialog([dlg] { return dlg->Run().Done(); });
        if (!ended)
            dlg->PressButton(ui::kIdCancel);
        dlg->PressButton(ui::kIdOk);
        return ui::kIdOk;
    }
};

/// In the started program: the EDS library, the bit rate, then Online > Scan as the menu
/// sends it. Writes "fault <text>" lines and one "node <id> <name>|<LastEDS>|<dcf>|<comment
/// holds the device name>" line per node found.
void ScanThroughTheMenu(AnswerScan& hook, const fs::path& eds, uint32_t kbit,
                        std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame) {
        report << "fault no main frame\n";
        return;
    }
    zeltest::PumpStartedProgram();
    gSetEdsDirectory(eds.string());
    gGlobalConfiguration->GetNetConfig().SetBaudrate(kbit);
    // With the message-database option on, a scan that found nodes writes the database.
    gGlobalConfiguration->SetFixLink(true);
    wxUpdateUIEvent enabler(ui::WxId(kCmScanNetwork));
    enabler.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(enabler) || !enabler.GetEnabled())
        report << "fault the scan command is not enabled\n";
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(kCmScanNetwork));
    choice.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(choice))
        report << "fault the scan command is not handled\n";
    zeltest::PumpStartedProgram();
    GetCanAccess()->Disconnect();
    if (!hook.optionsShown)
        report << "fault no scan options\n";
    if (!hook.scanShown)
        report << "fault no scan dialog\n";
    else if (!hook.ended)
        report << "fault the scan did not end\n";
    if (!hook.reportShown)
        report << "fault no report\n";
    for (const std::string& f : hook.faults)
        report << "fault " << f << "\n";
    ForEachNetNode([&](VNetNode* n) {
        const fs::path dcf = fs::path(gGetProjectPath()) / n->GetDcfFileName();
        report << "node " << n->GetNodeId().GetId() << " " << n->GetName() << "|" << n->GetLastEDS()
               << "|" << (fs::exists(dcf) ? "dcf" : "no dcf") << "|"
               << (n->GetComment().find(kScanSimName) != std::string::npos ? "named" : "unnamed")
               << "|" << (n->FindObject(0x1018, 2, true) ? "identity" : "no identity") << "\n";
    });
    const fs::path database =
        fs::path(gGetProjectPath()) / VGlobalConfiguration::kProjectDatabaseFile;
    if (!fs::exists(database))
        report << "fault no message database after the scan\n";
    else if (zeltest::ReadFile(database).find("BO_ ") == std::string::npos)
        report << "fault the message database after the scan has no message\n";
    // The scanned project saves like any other.
    if (!SaveProject())
        report << "fault the scanned project was not saved\n";
    if (!fs::exists(fs::path(gGetProjectPath()) / "zel.ini"))
        report << "fault no project file after saving\n";
    frame->Destroy();
    zeltest::PumpStartedProgram();
}

TEST(ScanMenu, OnlineScanFindsIdentifiesAndDescribesTheDevicesOfAnotherProcess) {
    zeltest::TempDir work;
    VSimNodesOptions o;
    o.bus = kBus;
    o.firstId = 2;
    o.lastId = 6;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work.path(), o);
    ASSERT_TRUE(nodes.Listening());
    WriteScanSimEds(work / "eds");
    // A short SDO time-out: the 122 absent ids time out together.
    zeltest::WriteOnlineSystemDirectory(work.path(), kBus, 300);

    std::string failure;
    AnswerScan hook;
    const std::string report = zeltest::RunStartedProgram(
        work.path(), hook,
        [&](std::ostream& text) {
            ScanThroughTheMenu(hook, work / "eds", nodes.Options().kbit, text);
        },
        std::chrono::minutes(3), failure);
    EXPECT_EQ("", failure);
    std::istringstream lines(report);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("fault ", 0) == 0)
            ADD_FAILURE() << line.substr(6);
        else if (line.rfind("node ", 0) == 0)
            found.push_back(line.substr(5));
    }
    std::vector<std::string> expected;
    for (int id = o.firstId; id <= o.lastId; ++id)
        expected.push_back(std::to_string(id) + " Node" + std::to_string(id) + "|" +
                           kScanSimEdsName + "|dcf|named|identity");
    EXPECT_EQ(found, expected) << report;
}

} // namespace
