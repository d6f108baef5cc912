// The node configuration: texts, connection marks from the PDO links and commands.

#include "diagram_fixture.h"

#include "linking/cnxn/cnxn.h"
#include "model/node/netnode.h"
#include "node_builder.h"

using zeltest::DiagramTest;
using zeltest::DrawCall;

namespace {

class NodeCfgTest : public DiagramTest {
protected:
    void TearDown() override {
        NodeConfigurationServices() = {};
        DiagramTest::TearDown();
    }
    std::vector<VDAOGBFunctionBlock*> Bus(int n) {
        DefaultNetwork();
        for (int i = 1; i < n; ++i)
            gIS->mRoot->AppendNode();
        UseDevice();
        LayoutNetwork();
        auto boxes = NodeBoxes();
        uint16_t id = 1;
        for (auto* b : boxes)
            ConfigOf(b).GetNetNode().SetNodeId(id++);
        return boxes;
    }
    /// A link from a producing entry of `from` to a consuming entry of `to`.
    static void Link(VDAOGBFunctionBlock* from, VDAOGBFunctionBlock* to, uint16_t index) {
        VChannel* src = zeltest::AddVar(ConfigOf(from).GetNetNode(), index, 1, "0", 7, kAccessRO);
        VChannel* dst = zeltest::AddVar(ConfigOf(to).GetNetNode(), index, 1, "0", 7, kAccessWO);
        gCnxnMgr.Add(new VCnxn(src, dst, VPDOTransmissionType(), 0));
    }
};

struct TextCase {
    uint16_t id;
    std::string second;
};

TEST_F(NodeCfgTest, SecondLineShowsTheIdOrAQuestionMark) {
    const TextCase cases[] = {{0, "ID ?"}, {3, "ID 3"}, {127, "ID 127"}};
    for (const TextCase& c : cases) {
        VNodeConfiguration cfg;
        cfg.GetNetNode().SetNodeId(c.id);
        EXPECT_EQ(cfg.GetSecondLineText(), c.second);
        EXPECT_EQ(cfg.GetFirstLineText(), "Node");
        EXPECT_EQ(cfg.GetBoxWidth(), 40);
        EXPECT_EQ(cfg.GetBoxHeight(), 25);
    }
}

TEST_F(NodeCfgTest, ExtraTextsAreNameAndRemark) {
    VNodeConfiguration cfg;
    cfg.GetNetNode().SetName("Valve");
    cfg.SetRemark("cabinet 2, the left one of four");
    EXPECT_STREQ(cfg.GetExtraText1(), "Valve");
    EXPECT_STREQ(cfg.GetExtraText2(), "cabinet 2, the left o");
}

TEST_F(NodeCfgTest, ConnectionQuestionsFollowTheFocusedBox) {
    auto boxes = Bus(3);
    Link(boxes[0], boxes[1], 0x6000);
    gIS->mFocusedObject = nullptr;
    EXPECT_FALSE(ConfigOf(boxes[0]).HasSendCnxnToActive());
    boxes[1]->Activate();
    EXPECT_TRUE(ConfigOf(boxes[0]).HasSendCnxnToActive());
    EXPECT_FALSE(ConfigOf(boxes[0]).HasReceiveCnxnToActive());
    EXPECT_TRUE(ConfigOf(boxes[1]).HasReceiveCnxnToActive()); // its own box: any link
    EXPECT_FALSE(ConfigOf(boxes[2]).HasSendCnxnToActive());
}

TEST_F(NodeCfgTest, ActivationDrawsSendAndReceiveMarks) {
    auto boxes = Bus(3);
    Link(boxes[0], boxes[1], 0x6000);
    boxes[2]->Activate();
    mDc.Clear();
    boxes[1]->Activate();
    // The sender's crossing gets the mark with its apex at the bus, the receiver's the one
    // with its apex at the box; each crossing first erases both.
    const auto polygons = mDc.RecordsOf(DrawCall::Polygon);
    ASSERT_EQ(polygons.size(), 6u);
    const ui::Point bus0 = boxes[0]->GetPrev()->GetPosition() + ui::Point{46, 0};
    EXPECT_EQ(polygons[2].points[1], bus0);
    const ui::Point bus1 = boxes[1]->GetPrev()->GetPosition() + ui::Point{46, 0};
    EXPECT_EQ(polygons[5].points[1], (ui::Point{bus1.x, bus1.y + 15}));
}

TEST_F(NodeCfgTest, NodeIdsOutsideTheTableDrawNoMarks) {
    auto boxes = Bus(2);
    ConfigOf(boxes[1]).GetNetNode().SetNodeId(300); // as read from a damaged file
    Link(boxes[0], boxes[1], 0x6000);
    uint8_t flags[kConnectionMarkEntries];
    FillConnectionMarks(boxes[0], nullptr, flags);
    EXPECT_EQ(flags[1], 2);
    mDc.Clear();
    gIS->mRoot->ShowAllConnectionMarks(flags);
    EXPECT_EQ(mDc.Count(DrawCall::Polygon), 3u); // only node 1's crossing
}

TEST_F(NodeCfgTest, MarkFlagsForTheNewAndThePreviousNode) {
    auto boxes = Bus(3);
    Link(boxes[0], boxes[1], 0x6000);
    uint8_t flags[kConnectionMarkEntries];
    FillConnectionMarks(boxes[1], nullptr, flags);
    EXPECT_EQ(flags[1], 2);
    EXPECT_EQ(flags[2], 4);
    EXPECT_EQ(flags[3], 0);
    FillConnectionMarks(boxes[2], boxes[1], flags);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 1);
}

TEST_F(NodeCfgTest, WhateverClosedTheSheetTheNodeTakesTheConfigurationsLockFlags) {
    // As the program's sheet does: a page sets the freeze flags and touches the node's locks
    // directly; OK keeps the flags, Cancel puts the configuration back as it was.
    struct Case {
        bool ok;
        bool locked;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        auto boxes = Bus(1);
        VNodeConfiguration& cfg = ConfigOf(boxes[0]);
        cfg.SetFreeze(false, false);
        int rebuilt = 0;
        NodeConfigurationServices().mEditConfiguration = [&](VNodeConfiguration& edited) {
            edited.SetFreeze(true, true);
            edited.GetNetNode().SetPdoParamLocked(0);
            if (!c.ok)
                edited.SetFreeze(false, false);
            return c.ok;
        };
        NodeConfigurationServices().mRebuildModules = [&](VNetNode&) { ++rebuilt; };
        boxes[0]->OnCommand(0);
        EXPECT_EQ(c.locked, cfg.GetFreezeCom());
        EXPECT_EQ(c.locked, cfg.GetNetNode().IsPdoParamLocked());
        EXPECT_EQ(c.locked, cfg.GetNetNode().IsObjectLocked());
        EXPECT_EQ(rebuilt, 1); // the rebuild service decides itself what Cancel leaves
    }
}

TEST_F(NodeCfgTest, SheetClosedWithOkUpdatesTheBox) {
    auto boxes = Bus(1);
    NodeConfigurationServices().mEditConfiguration = [](VNodeConfiguration& c) {
        c.SetTypeText("Drive");
        c.GetNetNode().SetNodeId(12);
        return true;
    };
    boxes[0]->OpenDialog({0, 0});
    EXPECT_EQ(boxes[0]->GetText1(), "Drive");
    EXPECT_EQ(boxes[0]->GetText2(), "ID 12");
}

TEST_F(NodeCfgTest, CommandsWithoutTheirDialogTellTheUser) {
    auto boxes = Bus(1);
    for (int k : {0, 2, 4}) {
        mMessages.clear();
        boxes[0]->OnCommand(k);
        ASSERT_EQ(mMessages.size(), 1u) << k;
        EXPECT_NE(mMessages[0].find("not available yet"), std::string::npos);
    }
}

TEST_F(NodeCfgTest, NetworkManagementSheetGetsTheNodeId) {
    auto boxes = Bus(2);
    uint16_t opened = 0;
    OnlineServices().mNodeManagement = [&](uint16_t id) { opened = id; };
    boxes[1]->OnCommand(3);
    EXPECT_EQ(opened, 2);
    OnlineServices() = {};
}

TEST_F(NodeCfgTest, CommandsInHelpModeOnlyShowHelp) {
    auto boxes = Bus(1);
    zeltest::RecordingHost host;
    host.mHelpIdTaken = kHelpSheet;
    host.Install();
    bool opened = false;
    NodeConfigurationServices().mEditConfiguration = [&](VNodeConfiguration&) {
        opened = true;
        return true;
    };
    boxes[0]->OnCommand(0);
    EXPECT_FALSE(opened);
}

TEST_F(NodeCfgTest, GraphicConnectionRunsFromTheSourceToTheClickedBox) {
    auto boxes = Bus(2);
    zeltest::RecordingHost host;
    host.Install();
    std::pair<uint16_t, uint16_t> connected{0, 0};
    NodeConfigurationServices().mGraphicConnection = [&](VNetNode& s, VNetNode& t) {
        connected = {s.GetNodeId().GetId(), t.GetNodeId().GetId()};
    };
    boxes[0]->Activate();
    boxes[0]->OnCommand(1);
    EXPECT_EQ(GetBusyCount(), 1);
    EXPECT_TRUE(host.mCaptured);
    EXPECT_EQ(host.mCursor, kCursorConnect);
    EXPECT_TRUE(boxes[1]->OnLButton()); // the drop
    EXPECT_EQ(connected, (std::pair<uint16_t, uint16_t>{1, 2}));
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_EQ(gIS->mGraphicNodeCnxnSrc, nullptr);
    EXPECT_FALSE(host.mCaptured);

    // Dropped onto the source itself: a beep and no dialog.
    connected = {0, 0};
    boxes[0]->OnCommand(1);
    boxes[0]->OnLButton();
    EXPECT_EQ(connected, (std::pair<uint16_t, uint16_t>{0, 0}));
    EXPECT_EQ(host.mBeeps.back(), -1);
    EXPECT_EQ(GetBusyCount(), 0);
}

TEST_F(NodeCfgTest, UserToolsRunByTheirIndex) {
    auto boxes = Bus(1);
    VNetNode& node = ConfigOf(boxes[0]).GetNetNode();
    for (int t = 0; t < 2; ++t)
        node.GetTools().emplace_back();
    std::vector<int> ran;
    NodeConfigurationServices().mRunTool = [&](VNodeConfiguration&, int index) {
        ran.push_back(index);
    };
    boxes[0]->OnCommand(6);
    boxes[0]->OnCommand(9); // no fourth tool
    EXPECT_EQ(ran, (std::vector<int>{1}));
}

} // namespace
