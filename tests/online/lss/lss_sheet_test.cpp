// The LSS sheet driven as a user drives it, over the in-process bus against a
// simulated LSS slave: its look, the bit-rate list and the switch delay kept
// between openings, the identity read, the node-id and bit-rate sequences as a
// probe hears them frame by frame, the refusals that send nothing, and the
// online right of the project password.

#include "online/lss/lss_entry.h"
#include "online/lss/lss_sheet.h"

#include "access_rig.h"
#include "base/gconfig/global_configuration.h"
#include "include/canopen/object_index.h"
#include "model/netcfg/net_settings.h"
#include "online/access/co_master.h"
#include "res/res_ids.h"
#include "sim_lss.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <wx/choice.h>

using namespace zelsim;

namespace {

using Page = ui::PropertyPage;
using Frames = std::vector<std::vector<uint8_t>>;

constexpr VLssAddress kAddress{0x1A5, 0xC0FFEE, 0x20003, 0x80000001};

class LssSheet : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    zeltest::MainWindowStandIn main;
    VAccessRig rig;
    VSimProbe probe{rig.Bus(), 0};
    VSimLssNode* slave = nullptr;

    void SetUp() override {
        zeltest::OpenBuiltResources();
        slave = &rig.Loop().Add(std::make_unique<VSimLssNode>(5, rig.Clock(), kAddress, 125000),
                                rig.Bus(), true);
        auto& od = slave->Dictionary();
        od.AddNumber(canopen::kIdxIdentity, 1, VSimAccess::ReadOnly, 4, kAddress.vendor);
        od.AddNumber(canopen::kIdxIdentity, 2, VSimAccess::ReadOnly, 4, kAddress.product);
        od.AddNumber(canopen::kIdxIdentity, 3, VSimAccess::ReadOnly, 4, kAddress.revision);
        od.AddNumber(canopen::kIdxIdentity, 4, VSimAccess::ReadOnly, 4, kAddress.serial);
    }
    void TearDown() override {
        VPrjPassword& pw = gGlobalConfiguration->GetPassword();
        pw.Reset();
        pw.SetPassword("");
        gGlobalConfiguration->GetNetConfig().SetBaudrate(125);
    }

    /// Opens the sheet; `script` drives its pages; OK closes it.
    void Run(const std::function<void(ui::PropertySheet&, Page& rate, Page& id)>& script) {
        hook.AnswerNextSheet([&](ui::PropertySheet& sheet) {
            EXPECT_EQ(sheet.PageCount(), 2);
            sheet.SelectPage(1);
            sheet.SelectPage(0);
            script(sheet, *sheet.Page(0), *sheet.Page(1));
            sheet.PressButton(ui::kIdOk);
            return ui::kIdOk;
        });
        RunLssSheet();
    }

    /// Pumps as the program's waits do until `done` holds (at most `ms` of the rig's time).
    bool PumpUntil(const std::function<bool()>& done, uint32_t ms) {
        const uint32_t until = rig.Clock().Now() + ms;
        while (!done() && static_cast<int32_t>(until - rig.Clock().Now()) > 0)
            rig.Can().PumpMessages();
        return done();
    }

    void FillAddress(Page& id, const std::string& newId) {
        id.SetControlText(kCtlLssVendor, std::to_string(kAddress.vendor));
        id.SetControlText(kCtlLssProduct, std::to_string(kAddress.product));
        id.SetControlText(kCtlLssRevision, std::to_string(kAddress.revision));
        id.SetControlText(kCtlLssSerial, std::to_string(kAddress.serial));
        id.SetControlText(kCtlLssNewId, newId);
    }
};

std::vector<uint8_t> Lss(std::vector<uint8_t> bytes) {
    bytes.resize(8, 0);
    return bytes;
}

TEST_F(LssSheet, ShowsTheBitRatesOfTheProjectAndKeepsTheSwitchDelay) {
    LssSwitchDelay() = 500;
    Run([&](ui::PropertySheet& sheet, Page& rate, Page& id) {
        EXPECT_EQ(sheet.GetTitle().utf8_string(), "LSS");
        EXPECT_EQ(rate.Title(), "Baudrate");
        EXPECT_EQ(id.Title(), "Node-ID");
        EXPECT_FALSE(sheet.PressButton(ui::kIdCancel));
        auto* rates = rate.Control<wxChoice>(kCtlLssBitRate);
        ASSERT_TRUE(rates);
        const VComboList expected = FillBaudrateList(125);
        ASSERT_EQ(rates->GetCount(), expected.texts.size());
        for (size_t i = 0; i < expected.texts.size(); ++i)
            EXPECT_EQ(rates->GetString(static_cast<unsigned>(i)).utf8_string(), expected.texts[i]);
        EXPECT_EQ(rates->GetSelection(), expected.selection);
        EXPECT_EQ(rate.ControlText(kCtlLssDelay), "500");
        for (int f : {kCtlLssVendor, kCtlLssProduct, kCtlLssRevision, kCtlLssSerial, kCtlLssNewId,
                      kCtlLssReadNode})
            EXPECT_EQ(id.ControlText(f), "") << f;
        rate.SetControlText(kCtlLssDelay, "100");
        id.SetControlText(kCtlLssNewId, "9");
    });
    // OK kept the delay; the next opening raises it to the least the master waits.
    Run([&](ui::PropertySheet&, Page& rate, Page& id) {
        EXPECT_EQ(rate.ControlText(kCtlLssDelay), "200");
        EXPECT_EQ(id.ControlText(kCtlLssNewId), ""); // the node-id page starts empty
    });
}

TEST_F(LssSheet, ReadsTheIdentityOfANodeAndRefusesNodesOutside1To127) {
    ASSERT_TRUE(rig.GoOnline());
    Run([&](ui::PropertySheet&, Page&, Page& id) {
        for (const char* node : {"", "0", "128", "x"}) {
            rig.messages.clear();
            const uint64_t before = rig.Bus().FrameCount();
            id.SetControlText(kCtlLssReadNode, node);
            id.PressButton(kCtlLssReadIdentity);
            EXPECT_EQ(rig.Bus().FrameCount(), before) << node;
            EXPECT_TRUE(rig.Told("whose identity is read")) << node;
        }
        id.SetControlText(kCtlLssReadNode, "5");
        id.PressButton(kCtlLssReadIdentity);
        EXPECT_EQ(id.ControlText(kCtlLssVendor), "421");
        EXPECT_EQ(id.ControlText(kCtlLssProduct), std::to_string(0xC0FFEE));
        EXPECT_EQ(id.ControlText(kCtlLssRevision), std::to_string(0x20003));
        EXPECT_EQ(id.ControlText(kCtlLssSerial), "2147483649");
    });
}

TEST_F(LssSheet, ConfiguresTheNodeIdOfTheAddressFrameByFrame) {
    ASSERT_TRUE(rig.GoOnline());
    probe.Frames().clear();
    Run([&](ui::PropertySheet&, Page&, Page& id) {
        FillAddress(id, "40");
        id.PressButton(kCtlLssConfigureNodeId);
        EXPECT_TRUE(PumpUntil([&] { return rig.Told("LSS successfully finished"); }, 3000));
    });
    EXPECT_EQ(slave->StoredNodeId(), 40);
    EXPECT_EQ(probe.DataOn(0x7E5),
              (Frames{Lss({0x04, 0}), Lss({0x40, 0xA5, 0x01}), Lss({0x41, 0xEE, 0xFF, 0xC0}),
                      Lss({0x42, 0x03, 0x00, 0x02}), Lss({0x43, 0x01, 0, 0, 0x80}), Lss({0x11, 40}),
                      Lss({0x17}), Lss({0x04, 0})}));
    EXPECT_EQ(probe.DataOn(0x7E4), (Frames{Lss({0x44}), Lss({0x11, 0}), Lss({0x17, 0})}));
    EXPECT_EQ(probe.DataOn(0), (Frames{{2, 0}, {0x80, 0}}));
}

TEST_F(LssSheet, SwitchesTheBitRateOfAllNodesFrameByFrame) {
    ASSERT_TRUE(rig.GoOnline());
    probe.Frames().clear();
    Run([&](ui::PropertySheet&, Page& rate, Page&) {
        rate.SetControlText(kCtlLssBitRate, " 250");
        rate.SetControlText(kCtlLssDelay, "0"); // the master waits at least 200 ms
        rate.PressButton(kCtlLssConfigureBitRate);
        EXPECT_TRUE(PumpUntil([&] { return rig.Told("LSS successfully finished"); }, 5000));
    });
    EXPECT_EQ(slave->StoredBitIndex(), 3);
    EXPECT_EQ(slave->BitRate(), 250000u);
    EXPECT_EQ(gGlobalConfiguration->GetNetConfig().GetBaudrate(), 250u);
    EXPECT_EQ(probe.DataOn(0x7E5), (Frames{Lss({0x04, 1}), Lss({0x13, 0, 3}), Lss({0x15, 200, 0}),
                                           Lss({0x17}), Lss({0x04, 0})}));
    EXPECT_EQ(probe.DataOn(0), (Frames{{2, 0}, {0x80, 0}}));
}

TEST_F(LssSheet, WrongFieldsAreRefusedWithAMessageAndSendNothing) {
    ASSERT_TRUE(rig.GoOnline());
    Run([&](ui::PropertySheet&, Page& rate, Page& id) {
        const uint64_t before = rig.Bus().FrameCount();
        rate.SetControlText(kCtlLssDelay, "70000");
        rate.PressButton(kCtlLssConfigureBitRate);
        EXPECT_TRUE(rig.Told("switch delay"));
        for (const char* newId : {"", "0", "128"}) {
            FillAddress(id, newId);
            id.PressButton(kCtlLssConfigureNodeId);
        }
        FillAddress(id, "40");
        id.SetControlText(kCtlLssSerial, "");
        id.PressButton(kCtlLssConfigureNodeId);
        EXPECT_TRUE(rig.Told("and a new node id from 1 to 127"));
        EXPECT_EQ(rig.Bus().FrameCount(), before);
    });
    EXPECT_EQ(slave->StoredNodeId(), 0xFF);
}

TEST_F(LssSheet, WithoutTheOnlineRightNothingGoesOnTheBus) {
    VPrjPassword& pw = gGlobalConfiguration->GetPassword();
    pw.SetPassword("secret");
    pw.SetRightsMask(VPrjPassword::kRightOpen);
    pw.AskUntilValid([](std::string&) { return false; });
    ASSERT_FALSE(pw.MayGoOnline());
    const uint64_t before = rig.Bus().FrameCount();
    Run([&](ui::PropertySheet&, Page& rate, Page& id) {
        EXPECT_TRUE(rig.Told("does not grant network access"));
        rate.PressButton(kCtlLssConfigureBitRate);
        id.SetControlText(kCtlLssReadNode, "5");
        id.PressButton(kCtlLssReadIdentity);
        FillAddress(id, "40");
        id.PressButton(kCtlLssConfigureNodeId);
    });
    EXPECT_EQ(rig.Bus().FrameCount(), before);
    EXPECT_FALSE(rig.Can().IsOnline());
    EXPECT_EQ(slave->StoredNodeId(), 0xFF);
}

} // namespace
