// The generic access sheet driven as a user drives it, over the in-process bus
// against simulated nodes: its look, every control, what goes on the bus (read
// by a probe frame by frame), the refusals that send nothing, the online right
// of the project password, and the request offered again at the next opening.

#include "online/generic/generic_request.h"
#include "online/generic/generic_sheet.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "online/access/co_master.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/util/hexdec_validator.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>

using namespace zelsim;

namespace {

using Page = ui::PropertyPage;

class GenericAccessSheet : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    zeltest::MainWindowStandIn main;
    VAccessRig rig;
    VSimProbe probe{rig.Bus(), 125000};
    std::vector<int> help;

    void SetUp() override {
        zeltest::OpenBuiltResources();
        GenAccRequest() = VGenAccRequest{};
    }
    void TearDown() override {
        VPrjPassword& pw = gGlobalConfiguration->GetPassword();
        pw.Reset();
        pw.SetPassword("");
    }

    /// Opens the sheet, lets its deferred start run, then `script` drives it; OK closes it.
    void Run(const std::function<void(ui::PropertySheet&, Page& sdo, Page& pdo)>& script) {
        hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
            zeltest::PumpEvents();
            EXPECT_EQ(sheet.PageCount(), 2);
            sheet.SelectPage(1);
            sheet.SelectPage(0);
            script(sheet, *sheet.Page(0), *sheet.Page(1));
            sheet.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunGenericAccessSheet();
    }

    void Fill(Page& sdo, const std::string& node, const std::string& index, const std::string& sub,
              VGenAccType type, const std::string& value) {
        sdo.SetControlText(kCtlGenAccNode, node);
        sdo.SetControlText(kCtlGenAccIndex, index);
        sdo.SetControlText(kCtlGenAccSubIndex, sub);
        sdo.SelectControlEntry(kCtlGenAccType, static_cast<int>(type) - 1);
        sdo.SetControlText(kCtlGenAccValue, value);
    }
};

/// Sets a check box as a click does, with its notice.
void CheckBox(Page& page, int id, bool checked) {
    page.SetControlChecked(id, checked);
    wxCommandEvent ev(wxEVT_CHECKBOX, ui::WxId(id));
    ev.SetInt(checked ? 1 : 0);
    ev.SetEventObject(page.FindControl(id));
    page.FindControl(id)->GetEventHandler()->ProcessEvent(ev);
}

bool Enabled(Page& page, int id) {
    auto* w = page.FindControl(id);
    return w && w->IsEnabled();
}

constexpr int kAllButtons[] = {kCtlGenAccRead,     kCtlGenAccWrite,    kCtlGenAccNmtStart,
                               kCtlGenAccNmtPreOp, kCtlGenAccNmtReset, kCtlGenAccNmtResetComm,
                               kCtlGenAccNmtStop};

TEST_F(GenericAccessSheet, OpensOnUInt32WithOkAndHelpOnlyAndGoesOnline) {
    rig.AddNode(2);
    Run([&](ui::PropertySheet& sheet, Page& sdo, Page& pdo) {
        EXPECT_EQ(sheet.GetTitle().utf8_string(), "Generic Access");
        EXPECT_EQ(sdo.Title(), "SDO/NMT");
        EXPECT_EQ(pdo.Title(), "PDO/SYNC");
        EXPECT_FALSE(sheet.PressButton(ui::kIdCancel));
        EXPECT_FALSE(sheet.PressButton(ui::kIdApplyNow));
        auto* types = sdo.Control<wxChoice>(kCtlGenAccType);
        ASSERT_TRUE(types);
        ASSERT_EQ(types->GetCount(), 9u);
        EXPECT_EQ(types->GetString(0), "Boolean");
        EXPECT_EQ(types->GetString(8), "String");
        EXPECT_EQ(sdo.ControlText(kCtlGenAccType), "UInt32");
        // The deferred start connected; once the master runs the buttons may be used.
        for (int i = 0; i < 5000 && !rig.Can().IsReady(); ++i)
            rig.Can().PumpMessages();
        ASSERT_TRUE(rig.Can().IsReady());
        for (int id : kAllButtons) {
            wxUpdateUIEvent ce(ui::WxId(id));
            ce.SetEventObject(sdo.FindControl(id));
            sdo.FindControl(id)->GetEventHandler()->ProcessEvent(ce);
            EXPECT_TRUE(ce.GetEnabled()) << id;
        }
    });
}

TEST_F(GenericAccessSheet, ButtonsStayDisabledOfflineAndAPressDoesNothing) {
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        rig.Can().Disconnect();
        Fill(sdo, "2", "1000", "0", VGenAccType::kUInt32, "");
        wxUpdateUIEvent ce(ui::WxId(kCtlGenAccRead));
        sdo.FindControl(kCtlGenAccRead)->GetEventHandler()->ProcessEvent(ce);
        EXPECT_FALSE(ce.GetEnabled());
        const uint64_t before = rig.Bus().FrameCount();
        sdo.PressButton(kCtlGenAccRead);
        EXPECT_EQ(rig.Bus().FrameCount(), before);
    });
}

TEST_F(GenericAccessSheet, ReadShowsTheValueInTheChosenTypeAndKeepsAtMost500Bytes) {
    VSimNode& node = rig.AddNode(2);
    node.Dictionary().AddNumber(0x2000, 1, zelsim::VSimAccess::ReadWrite, 1, 0xFF);
    node.Dictionary().AddDomain(0x2001, 0, zelsim::VSimAccess::ReadWrite,
                                std::vector<uint8_t>(600, 'z'), 1000);
    ASSERT_TRUE(rig.GoOnline());
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        Fill(sdo, "2", "2000", "1", VGenAccType::kInt8, "");
        sdo.PressButton(kCtlGenAccRead);
        EXPECT_EQ(sdo.ControlText(kCtlGenAccValue), "-1");
        sdo.SelectControlEntry(kCtlGenAccType, static_cast<int>(VGenAccType::kUInt8) - 1);
        sdo.PressButton(kCtlGenAccRead);
        EXPECT_EQ(sdo.ControlText(kCtlGenAccValue), "0xff");
        Fill(sdo, "2", "2001", "0", VGenAccType::kString, "");
        sdo.PressButton(kCtlGenAccRead);
        EXPECT_EQ(sdo.ControlText(kCtlGenAccValue), std::string(kGenAccStringChars, 'z'));
        for (int id : kAllButtons)
            EXPECT_TRUE(Enabled(sdo, id)) << id;
    });
    // Every read was one upload request to node 2 (and the segments of the domain).
    const auto requests = probe.DataOn(0x602);
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], (std::vector<uint8_t>{0x40, 0x00, 0x20, 1, 0, 0, 0, 0}));
    EXPECT_EQ(requests[1], (std::vector<uint8_t>{0x40, 0x00, 0x20, 1, 0, 0, 0, 0}));
    EXPECT_EQ(requests[2], (std::vector<uint8_t>{0x40, 0x01, 0x20, 0, 0, 0, 0, 0}));
}

TEST_F(GenericAccessSheet, AFailedReadLeavesTheValueEmptyAndTheButtonsUsable) {
    rig.AddNode(2).SetSilent(true);
    rig.AddNode(3);
    ASSERT_TRUE(rig.GoOnline());
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        Fill(sdo, "2", "1000", "0", VGenAccType::kUInt32, "0x1234");
        sdo.PressButton(kCtlGenAccRead);
        EXPECT_EQ(sdo.ControlText(kCtlGenAccValue), "");
        EXPECT_FALSE(rig.messages.empty()); // the access object told of the time-out
        for (int id : kAllButtons)
            EXPECT_TRUE(Enabled(sdo, id)) << id;
    });
}

struct Refusal {
    const char* node;
    const char* index;
    const char* sub;
    VGenAccType type;
    const char* value;
    int button;
    const char* message;
};

TEST_F(GenericAccessSheet, WhatCannotGoOutIsRefusedWithAMessageAndSendsNothing) {
    rig.AddNode(2);
    ASSERT_TRUE(rig.GoOnline());
    using T = VGenAccType;
    const Refusal cases[] = {
        {"", "1000", "0", T::kUInt32, "", kCtlGenAccRead, "Enter the id of a node (1 to 127)"},
        {"0", "1000", "0", T::kUInt32, "", kCtlGenAccRead, "Enter the id of a node (1 to 127)"},
        {"2", "0", "0", T::kUInt32, "", kCtlGenAccRead, "hexadecimal number from 1 to FFFF"},
        {"2", "1000", "", T::kUInt32, "1", kCtlGenAccWrite, "sub-index"},
        {"2", "2000", "0", T::kInt8, "128", kCtlGenAccWrite, "data type Int8"},
        {"2", "2000", "0", T::kUInt8, "-1", kCtlGenAccWrite, "data type UInt8"},
        {"2", "2000", "0", T::kUInt16, "", kCtlGenAccWrite, "data type UInt16"},
        {"2", "2000", "0", T::kFloat, "abc", kCtlGenAccWrite, "data type Float"},
        {"", "", "", T::kUInt32, "", kCtlGenAccNmtStart, "or 0 to address all nodes"},
        {"", "", "", T::kUInt32, "", kCtlGenAccNmtReset, "or 0 to address all nodes"},
    };
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        for (const Refusal& c : cases) {
            rig.messages.clear();
            Fill(sdo, c.node, c.index, c.sub, c.type, c.value);
            const uint64_t before = rig.Bus().FrameCount();
            sdo.PressButton(c.button);
            EXPECT_EQ(rig.Bus().FrameCount(), before) << c.message;
            EXPECT_TRUE(rig.Told(c.message)) << c.message;
        }
    });
}

TEST_F(GenericAccessSheet, NmtGoesToTheNodeOfTheFieldAndToAllWithZero) {
    rig.AddNode(4);
    ASSERT_TRUE(rig.GoOnline());
    probe.Frames().clear();
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        Fill(sdo, "4", "", "", VGenAccType::kUInt32, "");
        for (int id : {kCtlGenAccNmtStart, kCtlGenAccNmtStop, kCtlGenAccNmtPreOp,
                       kCtlGenAccNmtResetComm, kCtlGenAccNmtReset})
            sdo.PressButton(id);
        sdo.SetControlText(kCtlGenAccNode, "0");
        sdo.PressButton(kCtlGenAccNmtStart);
    });
    EXPECT_EQ(probe.DataOn(0), (std::vector<std::vector<uint8_t>>{
                                   {1, 4}, {2, 4}, {0x80, 4}, {0x82, 4}, {0x81, 4}, {1, 0}}));
}

TEST_F(GenericAccessSheet, WithoutTheOnlineRightNothingGoesOnTheBus) {
    rig.AddNode(2);
    VPrjPassword& pw = gGlobalConfiguration->GetPassword();
    pw.SetPassword("secret");
    pw.SetRightsMask(VPrjPassword::kRightOpen);
    pw.AskUntilValid([](std::string&) { return false; });
    ASSERT_FALSE(pw.MayGoOnline());
    const uint64_t before = rig.Bus().FrameCount();
    Run([&](ui::PropertySheet&, Page& sdo, Page& pdo) {
        EXPECT_TRUE(rig.Told("does not grant network access"));
        EXPECT_FALSE(rig.Can().IsOnline());
        rig.messages.clear();
        Fill(sdo, "2", "1000", "0", VGenAccType::kUInt32, "1");
        for (int id : kAllButtons)
            sdo.GetEventHandler()->ProcessEvent(
                *std::make_unique<wxCommandEvent>(wxEVT_BUTTON, ui::WxId(id)));
        // Called directly, as a press that slipped past the greyed buttons would be.
        static_cast<VGenAccDlg&>(sdo).CmSdoRead();
        static_cast<VGenAccDlg&>(sdo).CmSdoWrite();
        static_cast<VGenAccDlg&>(sdo).SendNmt(5);
        pdo.SetControlText(kCtlPdoId, "100");
        pdo.PressButton(kCtlPdoSend);
        pdo.PressButton(kCtlSyncSend);
        EXPECT_TRUE(rig.Told("does not grant network access"));
    });
    EXPECT_EQ(rig.Bus().FrameCount(), before);
    EXPECT_FALSE(rig.Can().IsOnline());
}

TEST_F(GenericAccessSheet, TheNextOpeningOffersTheLastRequestWithUInt32) {
    rig.AddNode(2).Dictionary().AddNumber(0x2000, 0, zelsim::VSimAccess::ReadWrite, 2, 0x1234);
    ASSERT_TRUE(rig.GoOnline());
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        Fill(sdo, "2", "2000", "00", VGenAccType::kUInt16, "");
        sdo.PressButton(kCtlGenAccRead);
    });
    Run([&](ui::PropertySheet&, Page& sdo, Page&) {
        EXPECT_EQ(sdo.ControlText(kCtlGenAccNode), "2");
        EXPECT_EQ(sdo.ControlText(kCtlGenAccIndex), "2000");
        EXPECT_EQ(sdo.ControlText(kCtlGenAccSubIndex), "00");
        EXPECT_EQ(sdo.ControlText(kCtlGenAccValue), "0x1234");
        EXPECT_EQ(sdo.ControlText(kCtlGenAccType), "UInt32");
    });
}

TEST_F(GenericAccessSheet, ThePdoPageFollowsItsNotationAndSendsFramesByHand) {
    ASSERT_TRUE(rig.GoOnline());
    probe.Frames().clear();
    Run([&](ui::PropertySheet& sheet, Page&, Page& pdo) {
        sheet.SelectPage(1);
        auto* id = dynamic_cast<VHexDecValidator*>(pdo.FindControl(kCtlPdoId)->GetValidator());
        auto* data = dynamic_cast<VHexDecValidator*>(pdo.FindControl(kCtlPdoData1)->GetValidator());
        ASSERT_TRUE(id && data);
        EXPECT_FALSE(id->IsValidInput("7a", false)); // letters cannot be typed in decimal
        EXPECT_FALSE(data->IsValidInput("ff", false));
        CheckBox(pdo, kCtlPdoHexMode, true);
        EXPECT_TRUE(static_cast<VPDOAccDlg&>(pdo).HexMode());
        EXPECT_TRUE(id->IsValidInput("7a", false));
        EXPECT_TRUE(id->IsValid("7ff"));
        EXPECT_FALSE(id->IsValid("800"));
        EXPECT_FALSE(data->IsValid("100"));

        pdo.SetControlText(kCtlPdoId, "7ff");
        const char* bytes[] = {"1", "2", "3", "4", "5", "6", "7", "ff"};
        const int fields[] = {kCtlPdoData1, kCtlPdoData2, kCtlPdoData3, kCtlPdoData4,
                              kCtlPdoData5, kCtlPdoData6, kCtlPdoData7, kCtlPdoData8};
        for (int i = 0; i < 8; ++i)
            pdo.SetControlText(fields[i], bytes[i]);
        pdo.PressButton(kCtlPdoSend);
        pdo.SetControlText(kCtlPdoData3, ""); // the data end at the first empty field
        pdo.PressButton(kCtlPdoSend);
        pdo.SetControlText(kCtlPdoData2, "1g");
        rig.messages.clear();
        pdo.PressButton(kCtlPdoSend);
        EXPECT_TRUE(rig.Told("Invalid data"));
        pdo.PressButton(kCtlSyncSend);
    });
    EXPECT_EQ(probe.DataOn(0x7FF),
              (std::vector<std::vector<uint8_t>>{{1, 2, 3, 4, 5, 6, 7, 0xFF}, {1, 2}}));
    EXPECT_EQ(probe.DataOn(0x80), (std::vector<std::vector<uint8_t>>{{}}));
}

} // namespace
