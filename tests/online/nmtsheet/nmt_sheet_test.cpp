// The network-management sheet of one node driven as a user would, against a
// simulated node on the in-process bus: NMT commands and guarding with the
// state texts (a node that stops answering shows as dead), the guarding fields
// refused out of range, store and restore with the device's capabilities, and
// the project password's network right.

#include "online/nmtsheet/nmt_sheet.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "base/reports/report.h"
#include "base/seams/report_view.h"
#include "include/canopen/canopen_defs.h"
#include "node_builder.h"
#include "online/access/co_master.h"
#include "online/nmtsheet/state_page.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_sheet.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zelsim;

namespace {

constexpr uint8_t kId = 5;

class NmtSheet : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VAccessRig rig;
    VNetNode node;
    VSimNode* sim = nullptr;
    std::vector<std::string> reports;
    VServicesGuard<VReportViewServices> reportGuard{ReportViewServices()};

    void SetUp() override {
        ASSERT_TRUE(zeltest::OpenBuiltResources());
        node.SetNodeId(kId);
        node.SetName("drive");
        zeltest::AddVar(node, 0x1000, -1, "0x191", 7, kAccessRO);
        zeltest::AddVar(node, 0x100C, -1, "100", 6);
        zeltest::AddVar(node, 0x100D, -1, "3", 5);
        sim = &rig.AddNode(kId);
        ReportViewServices().mShow = [this](const VReport& r, bool) {
            reports.push_back(r.GetText());
            return true;
        };
    }

    /// Opens the sheet and runs the script on its page of that resource; the sheet then
    /// ends with OK.
    void OnPage(int resource, const std::function<void(ui::PropertyPage&)>& script) {
        bool ran = false;
        hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
            for (int i = 0; i < sheet.PageCount(); ++i)
                if (sheet.Page(i)->ResourceId() == resource && sheet.SelectPage(i)) {
                    zeltest::PumpEvents();
                    script(*sheet.Page(i));
                    ran = true;
                }
            sheet.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunNodeManagementSheet(node);
        EXPECT_TRUE(ran) << "no page " << resource;
    }
    /// Lets the bus and the master run for that long (fake clock), then the idle events.
    void Run(uint32_t ms) {
        rig.Loop().Advance(ms);
        zeltest::PumpEvents();
    }
};

TEST_F(NmtSheet, CaptionNamesTheNodeAndItsPagesComeInOrder) {
    std::vector<int> pages;
    hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
        for (int i = 0; i < sheet.PageCount(); ++i)
            pages.push_back(sheet.Page(i)->ResourceId());
        return ui::kIdCancel;
    });
    RunNodeManagementSheet(node);
    ASSERT_EQ(hook.Sheets().size(), 1u);
    EXPECT_NE(hook.Sheets()[0].find("ID 5 drive"), std::string::npos) << hook.Sheets()[0];
    EXPECT_EQ(pages, (std::vector<int>{kDlgObjectBrowser, kDlgNodeStatePage, kDlgNodeStorePage}));
}

TEST_F(NmtSheet, NmtButtonsSwitchTheNodesStateAndAllNodesAddressesTheBroadcast) {
    VSimNode& other = rig.AddNode(6);
    OnPage(kDlgNodeStatePage, [&](ui::PropertyPage& page) {
        EXPECT_FALSE(page.ControlChecked(kCtlNmtAllNodes));
        page.PressButton(kCtlNmtStart);
        Run(5);
        EXPECT_EQ(sim->NmtState(), canopen::kNmtStateOperational);
        EXPECT_EQ(other.NmtState(), canopen::kNmtStatePreOperational);
        page.PressButton(kCtlNmtStop);
        Run(5);
        EXPECT_EQ(sim->NmtState(), canopen::kNmtStateStopped);
        page.PressButton(kCtlNmtPreOperational);
        Run(5);
        EXPECT_EQ(sim->NmtState(), canopen::kNmtStatePreOperational);
        page.SetControlChecked(kCtlNmtAllNodes, true);
        page.PressButton(kCtlNmtStart);
        Run(5);
        EXPECT_EQ(sim->NmtState(), canopen::kNmtStateOperational);
        EXPECT_EQ(other.NmtState(), canopen::kNmtStateOperational);
    });
}

TEST_F(NmtSheet, GuardingShowsTheStateAndANodeThatFallsSilentAsDead) {
    OnPage(kDlgNodeStatePage, [&](ui::PropertyPage& page) {
        // The dictionary's values fill the empty fields.
        EXPECT_EQ(page.ControlText(kCtlDictGuardTime), "100");
        EXPECT_EQ(page.ControlText(kCtlDictLifeTimeFactor), "3");
        EXPECT_EQ(page.ControlText(kCtlGuardTime), "100");
        EXPECT_EQ(page.ControlText(kCtlLifeTimeFactor), "3");
        EXPECT_EQ(page.ControlText(kCtlNodeStateText), "? - Not Active");
        page.PressButton(kCtlNmtStart);
        page.SetControlText(kCtlGuardTime, "0x64");
        page.PressButton(kCtlGuardStart);
        EXPECT_EQ(page.ControlText(kCtlGuardTime), "100");
        Run(600);
        EXPECT_EQ(page.ControlText(kCtlNodeStateText), "Operational - Active");
        sim->SetGuardSilent(true);
        Run(2000);
        EXPECT_EQ(page.ControlText(kCtlNodeStateText), "? - Dead");
        page.PressButton(kCtlGuardStop);
        Run(100);
        EXPECT_EQ(page.ControlText(kCtlNodeStateText), "? - Not Active");
    });
    EXPECT_TRUE(rig.messages.empty());
}

TEST_F(NmtSheet, GuardingValuesOutOfRangeAreRefusedNotCut) {
    struct Case {
        const char* time;
        const char* factor;
    } refused[] = {{"70000", "3"}, {"100", "256"}, {"0", "3"},    {"100", "0"},
                   {"abc", "3"},   {"100", "-1"},  {"100ms", "3"}};
    OnPage(kDlgNodeStatePage, [&](ui::PropertyPage& page) {
        for (const Case& c : refused) {
            rig.messages.clear();
            const unsigned before = sim->GuardRequests();
            page.SetControlText(kCtlGuardTime, c.time);
            page.SetControlText(kCtlLifeTimeFactor, c.factor);
            page.PressButton(kCtlGuardStart);
            Run(300);
            ASSERT_EQ(rig.messages.size(), 1u) << c.time << " " << c.factor;
            EXPECT_NE(rig.messages[0].text.find("65535"), std::string::npos);
            EXPECT_EQ(page.ControlText(kCtlGuardTime), c.time);
            EXPECT_EQ(sim->GuardRequests(), before);
        }
    });
}

TEST_F(NmtSheet, StoreAndRestoreWriteTheSignaturesAndRestoreResetsTheNode) {
    VSimObjectDictionary& od = sim->Dictionary();
    for (uint16_t index : {0x1010, 0x1011})
        for (uint8_t sub = 1; sub <= 3; ++sub)
            od.AddNumber(index, sub, VSimAccess::ReadWrite, 4, 1);
    std::vector<std::pair<uint32_t, std::string>> writes;
    od.onWrite = [&](uint16_t index, uint8_t sub, const std::vector<uint8_t>& data) {
        writes.push_back({uint32_t(index) << 8 | sub, std::string(data.begin(), data.end())});
        return index == 0x1011 ? 0x08000020u : 0u; // the device refuses to restore
    };
    VSimProbe probe(rig.Bus());
    size_t shownBefore = 0;
    OnPage(kDlgNodeStorePage, [&](ui::PropertyPage& page) {
        EXPECT_TRUE(page.ControlChecked(kCtlStoreAll));
        EXPECT_TRUE(page.ControlChecked(kCtlResetAfterRestore));
        page.PressButton(kCtlStore);
        page.SetControlChecked(kCtlStoreCommunication, true);
        page.PressButton(kCtlStore);
        page.SetControlChecked(kCtlRestoreApplication, true);
        shownBefore = rig.messages.size();
        page.PressButton(kCtlRestore);
        Run(5);
    });
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {0x101001, "save"}, {0x101002, "save"}, {0x101103, "load"}};
    EXPECT_EQ(writes, expected);
    // The refused restore is shown, and the node was reset all the same.
    EXPECT_EQ(rig.messages.size(), shownBefore + 1);
    const std::vector<QbxFrame> nmt = probe.On(0);
    ASSERT_EQ(nmt.size(), 1u);
    EXPECT_EQ(nmt[0].data[0], 129);
    EXPECT_EQ(nmt[0].data[1], kId);
}

TEST_F(NmtSheet, CapabilitiesListWhatTheDeviceCanStoreAndRestore) {
    VSimObjectDictionary& od = sim->Dictionary();
    od.AddNumber(0x1010, 0, VSimAccess::ReadOnly, 1, 1);
    od.AddNumber(0x1010, 1, VSimAccess::ReadWrite, 4, 3);
    od.AddNumber(0x1011, 0, VSimAccess::ReadOnly, 1, 5);
    for (uint8_t sub = 1; sub <= 5; ++sub)
        od.AddNumber(0x1011, sub, VSimAccess::ReadWrite, 4, sub == 2 ? 0 : 1);
    OnPage(kDlgNodeStorePage,
           [&](ui::PropertyPage& page) { page.PressButton(kCtlShowCapabilities); });
    ASSERT_EQ(reports.size(), 1u);
    const std::string expected = "1010H Store Parameters\n"
                                 "\tSave all parameters\n"
                                 "\t\tThe device stores the parameters on command.\n"
                                 "\t\tThe device stores the parameters autonomously.\n"
                                 "\n"
                                 "1011H Restore Default Parameters\n"
                                 "\tRestore all default parameters\n"
                                 "\t\tThe device restores the default parameters.\n"
                                 "\tRestore communication default parameters\n"
                                 "\t\tThe device does not restore the default parameters.\n"
                                 "\tRestore application default parameters\n"
                                 "\t\tThe device restores the default parameters.\n"
                                 "\t2 Vendor specific entries\n";
    EXPECT_EQ(reports[0], expected);
}

TEST_F(NmtSheet, WithoutTheNetworkRightNothingReachesTheBus) {
    VPrjPassword& pw = gGlobalConfiguration->GetPassword();
    pw.SetPassword("secret");
    pw.SetRightsMask(VPrjPassword::kRightOpen);
    pw.AskUntilValid([](std::string&) { return false; });
    ASSERT_FALSE(pw.MayGoOnline());
    const uint64_t frames = rig.Bus().FrameCount();
    OnPage(kDlgNodeStatePage, [&](ui::PropertyPage& page) {
        EXPECT_FALSE(page.FindControl(kCtlNmtStart)->IsEnabled());
        EXPECT_FALSE(page.FindControl(kCtlGuardStart)->IsEnabled());
        page.PressButton(kCtlNmtResetNode);
        page.PressButton(kCtlGuardStart);
    });
    OnPage(kDlgNodeStorePage, [&](ui::PropertyPage& page) {
        EXPECT_FALSE(page.FindControl(kCtlStore)->IsEnabled());
        EXPECT_FALSE(page.FindControl(kCtlRestore)->IsEnabled());
        EXPECT_TRUE(page.FindControl(kCtlShowCapabilities)->IsEnabled());
        page.PressButton(kCtlStore);
        page.PressButton(kCtlRestore);
    });
    EXPECT_EQ(rig.Bus().FrameCount(), frames);
    pw.Reset();
    pw.SetPassword("");
}

} // namespace
