// The network settings: the bit-rate and master lists, the checks of the dialog's
// fields with their messages, the dialog under a display (OK, Cancel, a refused
// entry keeps it open) and the master node detection.

#include "frame/netcfg/global_net_dlg.h"
#include "frame/netcfg/net_settings.h"
#include "uikit/util/filter_validator.h"

#include "base/gconfig/global_configuration.h"
#include "diagram_fixture.h"
#include "node_builder.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

namespace {

class NetSettings : public zeltest::DiagramTest {
protected:
    void SetUp() override {
        DiagramTest::SetUp();
        gShowNodeIdHex = false;
        config = VGlobalNetConfig();
    }
    void TearDown() override {
        DiagramTest::TearDown();
        gShowNodeIdHex = true;
    }
    /// A bus of nodes with these ids, named "n<id>".
    std::vector<VNetNode*> Nodes(const std::vector<uint16_t>& ids) {
        DefaultNetwork();
        for (size_t i = 1; i < ids.size(); ++i)
            gIS->mRoot->AppendNode();
        UseDevice();
        std::vector<VNetNode*> nodes;
        auto boxes = NodeBoxes();
        for (size_t i = 0; i < ids.size(); ++i) {
            VNetNode& node = ConfigOf(boxes[i]).GetNetNode();
            node.SetNodeId(ids[i]);
            node.SetName("n" + std::to_string(ids[i]));
            for (uint32_t rate : kNetBaudrates)
                node.GetHeader()->SetBaudrate(rate, true);
            nodes.push_back(&node);
        }
        return nodes;
    }
    static VNetSettingsEntry Valid() {
        VNetSettingsEntry e;
        e.baudrate = " 125";
        e.netNumber = "1";
        e.comCycle = "0";
        e.syncWindow = "0";
        return e;
    }

    VGlobalNetConfig config;
};

TEST_F(NetSettings, BitRateListMarksRatesNotEveryNodeSupports) {
    auto nodes = Nodes({1});
    nodes[0]->GetHeader()->SetBaudrate(800, false);
    VComboList list = FillBaudrateList(800);
    EXPECT_EQ(
        (std::vector<std::string>{" 1000", "(800)", " 500", " 250", " 125", " 50", " 20", " 10"}),
        list.texts);
    EXPECT_EQ(1, list.selection);
    EXPECT_EQ(800u, GetSelectedBaudrate(list.texts[1], 125));
    EXPECT_EQ(-1, FillBaudrateList(100).selection); // a stored rate of none of the eight
    EXPECT_EQ(100u, GetSelectedBaudrate("", 100));
}

TEST_F(NetSettings, MasterListPlacesAnIdNoNodeHasInOrder) {
    auto nodes = Nodes({5, 1});
    zeltest::AddVar(*nodes[1], 0x1F80, -1, "0x1");
    VComboList list = FillMasterList(VNodeId(3));
    ASSERT_EQ(3u, list.texts.size());
    EXPECT_EQ("(1    n1)", list.texts[0]);
    EXPECT_EQ(" 3", list.texts[1]);
    EXPECT_EQ("(5    n5)", list.texts[2]);
    EXPECT_EQ(1, list.selection);
    EXPECT_EQ(3, MasterIdOfEntry(list.texts[1]));
    EXPECT_EQ(5, MasterIdOfEntry(list.texts[2]));
    EXPECT_EQ(1, FillMasterList(VNodeId(5)).selection);
    EXPECT_EQ(" 200", FillMasterList(VNodeId(200)).texts.back());
}

TEST_F(NetSettings, EntriesAreCheckedWithThePartsMessages) {
    std::vector<uint16_t> ids = {5};
    for (uint16_t id = 100; id <= 127; ++id)
        ids.push_back(id);
    Nodes(ids);
    struct Case {
        const char* what;
        std::function<void(VNetSettingsEntry&)> change;
        const char* message; ///< "" when accepted
    } cases[] = {
        {"valid", [](VNetSettingsEntry&) {}, ""},
        {"sync 0 0", [](VNetSettingsEntry& e) { e.sync = true; }, ""},
        {"window = cycle",
         [](VNetSettingsEntry& e) {
             e.sync = true;
             e.comCycle = "1000";
             e.syncWindow = "1000";
         },
         "The synchronous window length must be smaller"},
        {"window < cycle",
         [](VNetSettingsEntry& e) {
             e.sync = true;
             e.comCycle = "1000";
             e.syncWindow = "999";
         },
         ""},
        {"negative",
         [](VNetSettingsEntry& e) {
             e.sync = true;
             e.comCycle = "-1";
         },
         "The SYNC times must not be negative"},
        {"too large",
         [](VNetSettingsEntry& e) {
             e.sync = true;
             e.comCycle = "4294967296";
         },
         "The SYNC times must be numbers"},
        {"used id", [](VNetSettingsEntry& e) { e.ownNodeId = "5"; },
         "Another node already has the node id 5. The highest free node id is 99"},
        {"used id, octal", [](VNetSettingsEntry& e) { e.ownNodeId = "005"; },
         "Another node already has the node id 5."},
        {"id 128", [](VNetSettingsEntry& e) { e.ownNodeId = "128"; }, "A node id must be"},
        {"id text", [](VNetSettingsEntry& e) { e.ownNodeId = "x"; }, "A node id must be"},
        {"no own id", [](VNetSettingsEntry& e) { e.ownNodeId = ""; }, ""},
        {"net number 0", [](VNetSettingsEntry& e) { e.netNumber = "0"; }, "The network number"},
        {"net number max", [](VNetSettingsEntry& e) { e.netNumber = "2147483646"; }, ""},
        {"net number over", [](VNetSettingsEntry& e) { e.netNumber = "2147483647"; },
         "The network number"},
        {"bit rate", [](VNetSettingsEntry& e) { e.baudrate = " 100"; }, "The bit rate must be"},
        {"master 200", [](VNetSettingsEntry& e) { e.master = " 200"; }, "A node id must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VNetSettingsEntry e = Valid();
        c.change(e);
        auto problem = CheckNetSettings(e);
        EXPECT_EQ(*c.message != '\0', problem.has_value()) << problem.value_or("");
        if (*c.message != '\0' && problem) {
            EXPECT_EQ(0u, problem->find(c.message)) << *problem;
        }
    }
}

TEST_F(NetSettings, AllIdsUsedSaysSo) {
    std::vector<uint16_t> ids;
    for (uint16_t id = 1; id <= 127; ++id)
        ids.push_back(id);
    Nodes(ids);
    VNetSettingsEntry e = Valid();
    e.ownNodeId = "0x10";
    auto problem = CheckNetSettings(e);
    ASSERT_TRUE(problem);
    EXPECT_EQ("Another node already has the node id 16. All node ids are in use.", *problem);
}

TEST_F(NetSettings, TakingOverReadsEveryFieldOneWay) {
    Nodes({1});
    VNetSettingsEntry e = Valid();
    e.baudrate = "(800)";
    e.netNumber = "7";
    e.sync = true;
    e.comCycle = "1000";
    e.syncWindow = "500";
    e.ownNodeId = "010";
    e.master = "(1    n1)";
    e.configManager = true;
    e.name = "Line";
    e.comment = "a\n\nc";
    EXPECT_TRUE(ApplyNetSettings(e, config));
    EXPECT_EQ(800u, config.GetBaudrate());
    EXPECT_EQ(7u, config.GetNetNumber());
    EXPECT_EQ(1000u, config.GetComCycle());
    EXPECT_EQ(500u, config.GetSyncWndLen());
    VNodeId same;
    same.Parse("010"); // the same reading as the check, the INI and the validator
    EXPECT_EQ(same.GetId(), config.GetOwnNodeId().GetId());
    EXPECT_EQ(1, config.GetMasterNodeId().GetId());
    EXPECT_EQ("MC 1", config.GetStatusText());
    EXPECT_EQ("a\n\nc", config.GetComment());
    EXPECT_FALSE(ApplyNetSettings(e, config)); // nothing that needs a reconnection changed
}

TEST_F(NetSettings, MasterDetection) {
    auto nodes = Nodes({1, 2, 3});
    // The NMT start-up object counts by what the device holds.
    auto startup = [](VNetNode* node, const char* value) {
        zeltest::AddVar(*node, 0x1F80, -1, "0x1")->GetValue().SetDeviceValue(value);
    };
    startup(nodes[0], "0x0");
    EXPECT_EQ(VMasterDetection::kNoCandidate, DetectMasterNode(config, false));
    EXPECT_TRUE(mMessages.empty()); // no master set: nothing to say
    config.SetMasterNodeId(VNodeId(3));
    EXPECT_EQ(VMasterDetection::kNoCandidate, DetectMasterNode(config, false));
    EXPECT_EQ(1u, mMessages.size());
    config.SetMasterNodeId(VNodeId(0));

    startup(nodes[1], "0x5");
    zeltest::AddVar(*nodes[1], 0x1F22, -1, "");
    EXPECT_EQ(VMasterDetection::kSet, DetectMasterNode(config, false));
    EXPECT_EQ(2, config.GetMasterNodeId().GetId());
    EXPECT_TRUE(config.IsConfigManager());
    config.SetMasterNodeId(VNodeId(3));
    EXPECT_EQ(VMasterDetection::kDiffers, DetectMasterNode(config, false));
    EXPECT_EQ(3, config.GetMasterNodeId().GetId());

    startup(nodes[2], "1");
    mMessages.clear();
    EXPECT_EQ(VMasterDetection::kSeveral, DetectMasterNode(config, false));
    EXPECT_EQ(3, config.GetMasterNodeId().GetId());
    EXPECT_EQ(1u, mMessages.size());
    EXPECT_EQ(VMasterDetection::kSkipped, DetectMasterNode(config, true));
}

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
