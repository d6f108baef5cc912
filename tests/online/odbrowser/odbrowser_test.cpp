// The browser over the in-process bus, driven as a user would: read all, change
// one value, write it and read it back from the simulated node; values of every
// width and both REAL types arrive; a node that goes silent midway is reported
// once and the tree stays usable; closing the sheet while read-all runs stops the
// run and closes the sheet afterwards; while read-all waits for a slow node the
// window is served ten times a second of waiting, not at every pass, and what the
// program posts is taken at once; the tree in its four styles.

#include "odbrowser_fixture.h"

#include "base/lang/resstr.h"
#include "base/password/prj_password.h"
#include "res/res_ids.h"

#include <chrono>
#include <cstring>

#include <wx/app.h>

namespace zelsim {
namespace {

TEST_F(BrowserFixture, ReadAllChangeOneValueWriteItAndReadItBack) {
    std::string afterRead;
    const int answer = Run([&](ui::PropertySheet& s, VNodeMan& page) {
        EXPECT_TRUE(page.FindObjectItem(0x1017));
        Press(page, kCtlReadAll);
        EXPECT_FALSE(page.BulkRunning());
        EXPECT_EQ("2000", Device(0x1017));
        EXPECT_EQ("305419896", Device(0x2000, 1));
        EXPECT_EQ("-2", Device(0x2000, 2)) << "INTEGER64 keeps its sign";
        EXPECT_EQ("1095283966465", Device(0x2102)) << "UNSIGNED40 keeps all five bytes";
        EXPECT_EQ("1.5", Device(0x2100));
        EXPECT_EQ("2.25", Device(0x2101));
        EXPECT_EQ("", gReport.GetText()) << "every object answered";

        EXPECT_TRUE(page.SelectObject(0x1017, 0, false));
        EXPECT_EQ("2000", Value(page));
        page.SetControlText(kCtlObjectValue, "1500");
        Press(page, kCtlWriteObject);
        EXPECT_EQ(1500u, sim->Dictionary().Number(0x1017, 0));

        // The node changes the value itself; reading the selected object shows it.
        sim->Dictionary().AddNumber(0x1017, 0, VSimAccess::ReadWrite, 2, 1600);
        Press(page, kCtlReadObject);
        for (int i = 0; i < 200 && Value(page) != "1600"; ++i) {
            rig.Can().PumpMessages();
            zeltest::PumpEvents();
        }
        afterRead = Value(page);

        // REAL64 and 40-bit values go back as the user typed them.
        EXPECT_TRUE(page.SelectObject(0x2101, 0, false));
        page.SetControlText(kCtlObjectValue, "-0.125");
        Press(page, kCtlWriteObject);
        EXPECT_TRUE(page.SelectObject(0x2102, 0, false));
        page.SetControlText(kCtlObjectValue, "0xff00000001");
        Press(page, kCtlWriteObject);
        s.PressButton(ui::kIdOk);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdOk, answer);
    EXPECT_EQ("1600", afterRead);
    double d = 0;
    const VSimObject* real64 = sim->Dictionary().Find(0x2101, 0);
    ASSERT_TRUE(real64 && real64->value.size() == 8);
    std::memcpy(&d, real64->value.data(), 8);
    EXPECT_EQ(-0.125, d);
    EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 0xff}), sim->Dictionary().Find(0x2102, 0)->value);
    // OK takes the working copy over as the configured values.
    EXPECT_EQ("1600", node.FindObject(0x1017, 0, false)->GetValue().GetParameterValue());
}

TEST_F(BrowserFixture, ANodeThatGoesSilentMidwayIsReportedOnceAndTheTreeStaysUsable) {
    sim->ScriptSdoFault(FaultAt(VSdoFault::Kind::GoSilent, 0x2000, 1));
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        const auto start = std::chrono::steady_clock::now();
        Press(page, kCtlReadAll);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        EXPECT_EQ("2000", Device(0x1017)) << "read before the node went silent";
        EXPECT_EQ("1.5", Device(0x2100)) << "not read: the project value stays";
        const std::string report = gReport.GetText();
        EXPECT_NE(std::string::npos, report.find("2000,1")) << report;
        EXPECT_NE(std::string::npos, report.find(VResStr(kResNodeSilent).GetText())) << report;
        EXPECT_EQ(std::string::npos, report.find("2100")) << "no line per later object";
        EXPECT_TRUE(page.SelectObject(0x2100, 0, false));
        EXPECT_EQ("1.5", Value(page));
        EXPECT_TRUE(page.SelectObject(0x1017, 0, false));
        EXPECT_EQ("2000", Value(page));
        return ui::kIdCancel;
    });
}

TEST_F(BrowserFixture, ClosingTheSheetWhileABulkRunRunsStopsTheRunThenCloses) {
    for (int command : {kCtlReadAll, kCtlWriteAll}) {
        gReport.Clear();
        int written = 0;
        sim->Dictionary().onWrite = [&](uint16_t, uint8_t, const std::vector<uint8_t>&) {
            ++written;
            return 0u;
        };
        int answer = Run([&](ui::PropertySheet& s, VNodeMan& page) {
            // The user presses Cancel while the run waits for the node.
            bool pressed = false;
            page.CallAfter([&] {
                pressed = true;
                s.PressButton(ui::kIdCancel);
            });
            page.PressButton(command);
            EXPECT_TRUE(pressed) << command;
            EXPECT_FALSE(page.BulkRunning()) << command;
            EXPECT_NE(std::string::npos,
                      gReport.GetText().find(VResStr(kResBrowserStopped).GetText()))
                << command;
            zeltest::PumpEvents(); // the held-back Cancel
            return ui::kIdOk;      // not reached by the sheet: its Cancel decided
        });
        EXPECT_EQ(ui::kIdCancel, answer) << command;
        EXPECT_LE(written, 1) << "the write-all stopped at its first entry";
        EXPECT_EQ("1000", node.FindObject(0x1017, 0, false)->GetValue().GetParameterValue())
            << "Cancel keeps the project's values";
        EXPECT_EQ(nullptr, gCurrentBrowserPage);
        // A new sheet works on the same node.
        answer = Run([&](ui::PropertySheet&, VNodeMan& page) {
            Press(page, kCtlReadAll);
            EXPECT_EQ(std::to_string(sim->Dictionary().Number(0x1017, 0)), Device(0x1017));
            return ui::kIdCancel;
        });
        EXPECT_EQ(ui::kIdCancel, answer);
        sim->Dictionary().AddNumber(0x1017, 0, VSimAccess::ReadWrite, 2, 2000);
    }
}

TEST_F(BrowserFixture, ReadAllWaitingServesTheWindowTenTimesASecondAndPostedCallsAtOnce) {
    constexpr uint32_t kAnswerMs = 200; // of the rig's clock, one pass of the pump a ms
    constexpr uint32_t kPostAtMs = 450;
    sim->SetResponseDelay(kAnswerMs);
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        int windowPasses = 0; // each serving of the window ends in one idle round
        auto count = [&](wxIdleEvent& e) {
            ++windowPasses;
            e.Skip();
        };
        wxTheApp->Bind(wxEVT_IDLE, count);
        const uint32_t start = rig.Clock().Now();
        uint32_t posted = 0, taken = 0;
        VCOMaster::SetPumpHook([&] {
            rig.Loop().PollNodes();
            if (!posted && rig.Clock().Now() - start >= kPostAtMs) {
                posted = rig.Clock().Now();
                page.CallAfter([&] { taken = rig.Clock().Now(); });
            }
        });
        page.PressButton(kCtlReadAll);
        const uint32_t waited = rig.Clock().Now() - start;
        VCOMaster::SetPumpHook([&] { rig.Loop().PollNodes(); });
        wxTheApp->Unbind(wxEVT_IDLE, count);

        EXPECT_EQ("", gReport.GetText()) << "every object answered";
        EXPECT_EQ("2000", Device(0x1017));
        EXPECT_GE(waited, 5 * kAnswerMs);
        // Once in 100 ms of waiting, give or take the one at either end.
        EXPECT_GE(windowPasses, static_cast<int>(waited / 100) - 1) << waited;
        EXPECT_LE(windowPasses, static_cast<int>(waited / 100) + 2) << waited;
        EXPECT_NE(0u, posted);
        EXPECT_NE(0u, taken) << "the posted call ran during the run";
        EXPECT_LE(taken - posted, 1u) << "at the next pass, not at the next serving";
        return ui::kIdCancel;
    });
}

TEST_F(BrowserFixture, WritesNeedTheProjectsNetworkRight) {
    VPrjPassword::SetHashCost({1, 8192});
    VPrjPassword& password = gGlobalConfiguration->GetPassword();
    password.SetPassword("secret");
    password.SetRightsMask(0);
    password.AskUntilValid([](std::string&) { return false; }); // not entered
    ASSERT_FALSE(password.MayGoOnline());
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_TRUE(page.SelectObject(0x1017, 0, false));
        EXPECT_FALSE(page.FindControl(kCtlWriteObject)->IsEnabled());
        EXPECT_FALSE(page.FindControl(kCtlWriteAll)->IsEnabled());
        page.SetControlText(kCtlObjectValue, "7");
        page.CmWriteSelected(); // even when called past the greyed button
        page.CmWriteAll();
        return ui::kIdCancel;
    });
    gGlobalConfiguration->GetPassword().Reset();
    EXPECT_EQ(2000u, sim->Dictionary().Number(0x1017, 0)) << "nothing was written";
    EXPECT_EQ(VResStr(kResNoOnlineRight).GetText(), LastMessage());
}

TEST_F(BrowserFixture, WriteAllSendsTheValuesTheUserSees) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> writes;
    sim->Dictionary().onWrite = [&](uint16_t i, uint8_t s, const std::vector<uint8_t>& d) {
        writes.push_back({uint32_t(i) << 8 | s, d});
        return 0u;
    };
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_TRUE(page.SelectObject(0x1017, 0, false));
        page.SetControlText(kCtlObjectValue, "0x4d2");
        page.SelectObject(0x2100, 0, false); // leaving the entry takes the text over
        Press(page, kCtlWriteAll);
        return ui::kIdCancel;
    });
    bool seen = false;
    for (const auto& [key, data] : writes)
        if (key == 0x101700u) {
            seen = true;
            EXPECT_EQ((std::vector<uint8_t>{0xd2, 0x04}), data);
        }
    EXPECT_TRUE(seen);
    EXPECT_EQ(1234u, sim->Dictionary().Number(0x1017, 0));
}

TEST_F(BrowserFixture, ValueAreaShowsTheBaseLockAndUnlock) {
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_TRUE(page.SelectObject(0x1017, 0, false));
        EXPECT_EQ("1000", Value(page));
        EXPECT_TRUE(page.FindControl(kCtlValueBase)->IsEnabled());
        page.SelectControlEntry(kCtlValueBase, 1);
        EXPECT_EQ("0x3e8", Value(page));
        EXPECT_TRUE(page.SelectObject(0x2100, 0, false));
        EXPECT_FALSE(page.FindControl(kCtlValueBase)->IsEnabled()) << "REAL32 has no base";
        EXPECT_TRUE(page.SelectObject(0x1008, 0, false));
        auto* edit = page.Control<wxTextCtrl>(kCtlObjectValue);
        EXPECT_FALSE(edit->IsEditable());
        EXPECT_TRUE(page.FindControl(kCtlUnlockValue)->IsEnabled());
        page.PressButton(kCtlUnlockValue);
        EXPECT_TRUE(edit->IsEditable());
        // The record itself has no value of its own.
        EXPECT_TRUE(page.SelectObject(0x2000, 0, false));
        EXPECT_FALSE(page.FindControl(kCtlObjectValue)->IsEnabled());
        EXPECT_TRUE(page.SelectObject(0x2000, 0, true));
        EXPECT_TRUE(page.FindControl(kCtlArrayEntries)->IsEnabled());
        return ui::kIdCancel;
    });
    EXPECT_EQ(1, node.FindObject(0x1017, 0, false)->GetValue().GetDisplayBase());
}

TEST_F(BrowserFixture, TheTreeInItsFourStyles) {
    // PDO objects and the object that counts them.
    zeltest::AddVar(node, 0x1004, -1, "0x10001", 7, kAccessRO, "PdoCount");
    zeltest::AddRecord(node, 0x1400, "RxPdo1");
    zeltest::AddVar(node, 0x1400, 0, "2", 5, kAccessRO, "n");
    zeltest::AddRecord(node, 0x1600, "RxMap1");
    zeltest::AddVar(node, 0x1600, 0, "0", 5, kAccessRW, "n");
    // Two objects that name each other.
    for (auto [from, to] : {std::pair{0x2100, 0x2101}, std::pair{0x2101, 0x2100}}) {
        VObjectLinks& links = node.FindObject(static_cast<uint16_t>(from), 0, false)->GetLinks();
        links.SetSize(1);
        links.Add(VIndexSubIndex(static_cast<uint16_t>(to), 0, false));
    }
    Run([&](ui::PropertySheet&, VNodeMan& page) {
        EXPECT_EQ("Device drive",
                  page.Tree()->GetItemText(page.Tree()->GetRootItem()).utf8_string());
        EXPECT_EQ("1004 PdoCount", ParentOf(page, "1400 RxPdo1"));
        EXPECT_EQ("1400 RxPdo1", ParentOf(page, "1600 RxMap1"));
        EXPECT_EQ("Device drive", ParentOf(page, "1004 PdoCount"));
        EXPECT_EQ("Device drive", ParentOf(page, "1000 DeviceType"));
        EXPECT_EQ("2000 Table", ParentOf(page, "2000,1 First"));
        EXPECT_EQ("Device drive", ParentOf(page, "2100 Gain")) << "a circle still shows";
        EXPECT_EQ("2100 Gain", ParentOf(page, "2101 Precise"));
        EXPECT_EQ(0u, node.FindObject(0x1004, 0, false)->GetLinks().GetUsed())
            << "the shown links are not stored on the object";

        gObjectViewStyle = kViewPlain;
        page.BuildTree(true);
        EXPECT_EQ("Device drive", ParentOf(page, "1400 RxPdo1"));
        EXPECT_EQ("Device drive", ParentOf(page, "1600 RxMap1"));

        gObjectViewStyle = kViewByArea;
        page.BuildTree(true);
        EXPECT_EQ("Communication Area", ParentOf(page, "1017 ProducerHeartbeat"));
        EXPECT_EQ("Manufacturer Specific Area", ParentOf(page, "2100 Gain"));
        EXPECT_EQ("Profile Area", ParentOf(page, "6000 Input"));

        gObjectViewStyle = kViewByUse;
        page.BuildTree(true);
        EXPECT_EQ("Standard", ParentOf(page, "6000 Input"));
        EXPECT_EQ("Process Data", ParentOf(page, "Net Variables"));
        EXPECT_EQ("Communication Area", ParentOf(page, "1017 ProducerHeartbeat"));
        EXPECT_EQ("Manufacturer Specific Area", ParentOf(page, "2000,1 First"));
        // The view-style dialog takes the user's choice.
        hook.AnswerNextDialog([](ui::Dialog& d) {
            EXPECT_TRUE(d.ControlChecked(kCtlViewByUse));
            d.SetControlChecked(kCtlViewByArea, true);
            return ui::kIdOk;
        });
        page.PressButton(kCtlViewStyle);
        EXPECT_EQ(kViewByArea, gObjectViewStyle);
        EXPECT_EQ("Profile Area", ParentOf(page, "6000 Input"));
        return ui::kIdCancel;
    });
}

} // namespace
} // namespace zelsim
