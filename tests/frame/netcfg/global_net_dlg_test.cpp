// The network settings dialog under a display: OK, Cancel, a refused entry keeps it
// open, and the dialog from the language resources.

#include "frame/netcfg/global_net_dlg.h"
#include "uikit/util/filter_validator.h"

#include "net_settings_fixture.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

namespace {

using NetSettings = zeltest::NetSettingsTest;

TEST_F(NetSettings, DialogTakesTheFieldsOverOnOk) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    Nodes({1, 5});
    config.SetMasterNodeId(VNodeId(3));
    config.SetComment("one\ntwo");
    zeltest::ScriptedHook hook;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        EXPECT_EQ(kDlgNetworkSettings, d.ResourceId());
        EXPECT_EQ(" 125", d.ControlText(kCtlNetBaudrate));
        EXPECT_EQ(" 3", d.ControlText(kCtlNetMaster));
        EXPECT_EQ("one\r\ntwo", d.ControlText(kCtlNetComment));
        EXPECT_FALSE(d.FindControl(kCtlNetComCycle)->IsEnabled());
        auto* filter =
            dynamic_cast<VFilterValidator*>(d.FindControl(kCtlNetOwnNodeId)->GetValidator());
        EXPECT_TRUE(filter && filter->IsValid("0x7f") && !filter->IsValid("12g"));
        d.SetControlChecked(kCtlNetSync, true);
        wxCommandEvent check(wxEVT_CHECKBOX, d.FindControl(kCtlNetSync)->GetId());
        d.FindControl(kCtlNetSync)->GetEventHandler()->ProcessEvent(check);
        EXPECT_TRUE(d.FindControl(kCtlNetComCycle)->IsEnabled());
        EXPECT_TRUE(d.SetControlText(kCtlNetBaudrate, " 500"));
        d.SetControlText(kCtlNetComCycle, "1000");
        d.SetControlText(kCtlNetSyncWindow, "1000");
        d.PressButton(ui::kIdOk); // refused: the dialog stays open
        d.SetControlText(kCtlNetSyncWindow, "400");
        d.SetControlText(kCtlNetComment, "x\r\n\r\nz");
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    VGlobalNetDlg dlg(nullptr, config);
    EXPECT_TRUE(dlg.Execute());
    ASSERT_EQ(1u, mMessages.size());
    EXPECT_EQ(0u, mMessages[0].find("The synchronous window length"));
    EXPECT_EQ(500u, config.GetBaudrate());
    EXPECT_TRUE(config.GetGlobalSync());
    EXPECT_EQ(400u, config.GetSyncWndLen());
    EXPECT_EQ(3, config.GetMasterNodeId().GetId());
    EXPECT_EQ("x\n\nz", config.GetComment());
}

TEST_F(NetSettings, CancelLeavesEverySettingAsItWas) {
    ASSERT_TRUE(zeltest::OpenBuiltResources());
    Nodes({1});
    config.SetComment("kept");
    zeltest::ScriptedHook hook;
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.SetControlText(kCtlNetComment, "changed");
        d.SetControlText(kCtlNetNumber, "9");
        d.PressButton(ui::kIdCancel);
        return ui::kIdCancel;
    });
    VGlobalNetDlg dlg(nullptr, config);
    EXPECT_FALSE(dlg.Execute());
    EXPECT_EQ("kept", config.GetComment());
    EXPECT_EQ(1u, config.GetNetNumber());
}

} // namespace

namespace {

TEST_F(NetSettings, DialogComesFromTheLanguageResources) {
    ASSERT_TRUE(zeltest::OpenBuiltResources()) << "the build places ZELrc.xrs beside the programs";
    Nodes({1});
    zeltest::ScriptedHook hook;
    bool loaded = false;
    std::vector<int> missing;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        loaded = d.Loaded();
        for (int id = kCtlNetBaudrate; id <= kCtlNetName; ++id)
            if (!d.FindControl(id))
                missing.push_back(id);
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    VGlobalNetDlg dlg(nullptr, config);
    EXPECT_TRUE(dlg.Execute());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(missing.empty());
}

} // namespace
