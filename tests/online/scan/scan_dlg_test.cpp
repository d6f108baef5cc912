// The scan's dialogs as the user meets them: the options dialog hands its
// choices on (and Cancel ends the command), the project is readied for the
// chosen kind of scan (and a refusal ends the command), the scan dialog scans
// by itself once shown, OK during the scan stops it with a log line and a
// second press closes the dialog.

#include "online/scan/scan_dlg.h"

#include "scan_fixture.h"
#include "base/filenames/directory_bases.h"
#include "base/seams/node_services.h"
#include "diagram/network/network.h"
#include "diagram_fixture.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "scan_support.h"
#include "test_env.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

using namespace zelsim;

namespace {

class ScanDialogs : public ScanFixture {
protected:
    zeltest::ScriptedHook hook;

    void SetUp() override {
        ScanFixture::SetUp();
        Device(3);
    }

    static std::vector<std::string> Log(VScanDlg& dlg) {
        std::vector<std::string> log;
        for (unsigned i = 0; i < dlg.LogList()->GetCount(); ++i)
            log.push_back(dlg.LogList()->GetString(i).ToStdString());
        return log;
    }
    static bool Has(const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    int Nodes() const {
        int n = 0;
        ForEachNetNode([&](VNetNode*) { ++n; });
        return n;
    }
};

TEST_F(ScanDialogs, TheChosenOptionsReachTheProjectAndTheScan) {
    hook.AnswerNextDialog([](ui::Dialog& d) {
        auto& options = dynamic_cast<VScanOptDlg&>(d);
        options.SetControlChecked(kCtlScanNewNodes, true);
        options.SetControlChecked(kCtlScanWholeNetwork, false);
        options.SetControlChecked(kCtlScanIdentifyEds, false);
        options.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    std::vector<std::string> log;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VScanDlg&>(d);
        zeltest::PumpEvents(); // the posted start command runs the scan
        EXPECT_TRUE(dlg.Run().Done());
        log = Log(dlg);
        dlg.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdOk; }); // the report
    std::vector<bool> prepared;
    RunNetworkScanDialogs([&](const VScanOptions& o) {
        prepared.push_back(o.mWholeNetwork);
        EXPECT_TRUE(o.mNewNodesOnly);
        EXPECT_FALSE(o.mIdentifyEds);
        return true;
    });
    EXPECT_EQ(prepared, std::vector<bool>{false});
    EXPECT_EQ(Nodes(), 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Network scan");
    EXPECT_FALSE(Has(log, "Looking for the devices' descriptions ..."));
}

TEST_F(ScanDialogs, CancelOrARefusedProjectEndsTheCommandBeforeAnyScan) {
    hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdCancel; });
    bool asked = false;
    RunNetworkScanDialogs([&](const VScanOptions&) { return asked = true; });
    EXPECT_FALSE(asked);
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    const uint64_t frames = rig.Bus().FrameCount();
    RunNetworkScanDialogs([](const VScanOptions&) { return false; });
    EXPECT_EQ(rig.Bus().FrameCount(), frames) << "nothing was sent";
    EXPECT_EQ(Nodes(), 0);
}

TEST_F(ScanDialogs, OkDuringTheScanStopsItAndASecondPressCloses) {
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    std::vector<std::string> log;
    bool closedAfterStop = false;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        auto& dlg = dynamic_cast<VScanDlg&>(d);
        dlg.Run().onBusy = [&](bool busy) {
            if (busy)
                dlg.PressButton(ui::kIdOk); // stops the scan at its loop's next pass
        };
        zeltest::PumpEvents();
        EXPECT_TRUE(dlg.Run().Done());
        log = Log(dlg);
        dlg.PressButton(ui::kIdOk);
        closedAfterStop = true;
        return ui::kIdOk;
    });
    hook.AnswerNextDialog([](ui::Dialog&) { return ui::kIdOk; }); // a report, if any
    RunNetworkScanDialogs([](const VScanOptions&) { return true; });
    EXPECT_TRUE(closedAfterStop);
    EXPECT_TRUE(Has(log, "Scan stopped by the user."));
    EXPECT_FALSE(Has(log, "Looking for the devices' descriptions ..."));
}

} // namespace
