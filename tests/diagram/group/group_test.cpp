// Groups: ids, moves, deletion, menu and network commands.

#include "diagram_fixture.h"

#include "base/memini/memini.h"
#include "model/node/netnode.h"

using zeltest::DiagramTest;

namespace {

class GroupTest : public DiagramTest {
protected:
    void TearDown() override {
        OnlineServices() = {};
        GroupConfigurationServices().mGroupDialog = nullptr;
        DiagramTest::TearDown();
    }
    /// A network of `n` groups; the root holds the default node.
    std::vector<VDAOGroupBox*> Network(int n) {
        DefaultNetwork();
        for (int i = 1; i < n; ++i)
            gIS->mRoot->AppendGroup();
        UseDevice();
        LayoutNetwork();
        return Groups();
    }
    static std::vector<int32_t> GroupIds() {
        std::vector<int32_t> ids;
        for (auto* g : Groups())
            ids.push_back(g->GetGroupConfiguration()->GetAddress());
        return ids;
    }
};

TEST_F(GroupTest, IdsAreAllocatedAndReused) {
    auto groups = Network(3);
    EXPECT_EQ(GroupIds(), (std::vector<int32_t>{0, 1, 2}));
    groups[1]->Delete(true);
    EXPECT_EQ(GroupIds(), (std::vector<int32_t>{0, 2}));
    gIS->mRoot->AppendGroup();
    EXPECT_EQ(GroupIds(), (std::vector<int32_t>{0, 2, 1}));
}

TEST_F(GroupTest, LoadedNegativeIdHoldsZero) {
    auto groups = Network(1);
    VMemIniFile file;
    file.GetSection("GROUP_1")->SetInt("Id", -5, false);
    VDOStoreParam param{&file, 0, 0, nullptr};
    groups[0]->ReadSection(param);
    EXPECT_EQ(groups[0]->GetGroupConfiguration()->GetAddress(), 0);
}

TEST_F(GroupTest, DeletingTheOnlyGroupIsRefused) {
    Network(1);
    Groups()[0]->Delete(false);
    EXPECT_EQ(Groups().size(), 1u);
    ASSERT_EQ(mMessages.size(), 1u);
    EXPECT_NE(mMessages[0].find("only group"), std::string::npos);
}

TEST_F(GroupTest, DeletingTheRootHandsTheRootOn) {
    auto groups = Network(2);
    groups[1]->InsertNodeAfter();
    ConfigOf(NodeBoxes()[1]).GetNetNode().SetNodeId(9);
    groups[0]->Delete(false); // answered Yes
    ASSERT_EQ(gIS->mRoot, groups[1]);
    EXPECT_EQ(groups[1]->GetSerialNumber(), 1);
    EXPECT_EQ(groups[1]->GetPrev(), nullptr);
    auto boxes = NodeBoxes();
    ASSERT_EQ(boxes.size(), 1u); // the root's node went with it
    EXPECT_EQ(boxes[0]->GetNodeIdNumber(), 9);
    EXPECT_EQ(gIS->mFocusedObject, groups[1]);
}

TEST_F(GroupTest, DeleteAnsweredNoKeepsTheGroup) {
    Network(2);
    mAnswer = msgbox::kIdNo;
    Groups()[1]->Delete(false);
    EXPECT_EQ(Groups().size(), 2u);
}

TEST_F(GroupTest, MovingANodeBoxOntoAGroupPutsItFirst) {
    auto groups = Network(2);
    groups[1]->InsertNodeAfter();
    VDAOGBFunctionBlock* moved = NodeBoxes()[0];
    groups[1]->MoveAfter(moved);
    ASSERT_EQ(NodeBoxes().size(), 2u);
    EXPECT_EQ(gIS->mRoot->FindHolder(moved), groups[1]);
    EXPECT_EQ(groups[0]->GetMemberChain(), nullptr);
    // First in the bus of the second group.
    auto* crossing = groups[1]->GetMemberChain()->GetNext();
    EXPECT_EQ(dynamic_cast<VDOCrossing*>(crossing)->GetLower(), moved);
}

TEST_F(GroupTest, GroupMovesChangeTheOrderAndTheRoot) {
    auto groups = Network(3);
    groups[2]->MoveUp(); // before the second
    EXPECT_EQ(Groups(), (std::vector<VDAOGroupBox*>{groups[0], groups[2], groups[1]}));
    groups[2]->MoveUp(); // before the root: it becomes the root
    EXPECT_EQ(gIS->mRoot, groups[2]);
    EXPECT_EQ(groups[2]->GetSerialNumber(), 1);
    EXPECT_EQ(Groups(), (std::vector<VDAOGroupBox*>{groups[2], groups[0], groups[1]}));
    groups[2]->MoveDown(); // the root after the next group
    EXPECT_EQ(gIS->mRoot, groups[0]);
    EXPECT_EQ(Groups(), (std::vector<VDAOGroupBox*>{groups[0], groups[2], groups[1]}));
    LayoutNetwork(); // the chain is whole: it lays out without loops
}

TEST_F(GroupTest, MenuHasFiveCommandsAndASeparatorGreyedWhileBusy) {
    auto groups = Network(2);
    for (bool busy : {false, true}) {
        if (busy)
            IncBusyCount();
        const VPopupMenu menu = groups[1]->BuildMenu();
        const std::vector<int> ids = [&] {
            std::vector<int> v;
            for (const auto& i : menu.mItems)
                v.push_back(i.IsSeparator() ? -1 : i.mId);
            return v;
        }();
        EXPECT_EQ(ids, (std::vector<int>{9900, -1, 9901, 9902, 9903, 9904, -1, 123}));
        for (const auto& i : menu.mItems)
            if (!i.IsSeparator()) {
                EXPECT_EQ(i.IsGrayed(), busy) << i.mText;
            }
        if (busy)
            DecBusyCount();
    }
}

TEST_F(GroupTest, NetworkCommandsAddressOnlyTheGroupsValidNodeIds) {
    auto groups = Network(2);
    groups[1]->InsertNodeAfter();
    groups[1]->InsertNodeAfter();
    groups[1]->InsertNodeAfter();
    auto boxes = NodeBoxes(); // the root's node, then the second group's three
    ConfigOf(boxes[0]).GetNetNode().SetNodeId(1);
    ConfigOf(boxes[1]).GetNetNode().SetNodeId(5);
    ConfigOf(boxes[2]).GetNetNode().SetNodeId(0);
    ConfigOf(boxes[3]).GetNetNode().SetNodeId(200);
    std::vector<std::pair<VNmtCommand, uint16_t>> sent;
    OnlineServices().mSendNmt = [&](VNmtCommand c, uint16_t id) { sent.push_back({c, id}); };
    groups[1]->OnCommand(1);
    groups[1]->OnCommand(3);
    EXPECT_EQ(sent, (std::vector<std::pair<VNmtCommand, uint16_t>>{{VNmtCommand::kStart, 5},
                                                                   {VNmtCommand::kResetNode, 5}}));
}

TEST_F(GroupTest, GroupWithoutValidNodeIdSendsNothingAndSaysSo) {
    auto groups = Network(2);
    groups[1]->InsertNodeAfter(); // node id 0
    int sent = 0;
    int downloads = 0;
    OnlineServices().mSendNmt = [&](VNmtCommand, uint16_t) { ++sent; };
    OnlineServices().mDownload = [&](const VNodeSelection*, int) { ++downloads; };
    for (int k = 1; k <= 4; ++k)
        groups[1]->OnCommand(k);
    EXPECT_EQ(4u, mMessages.size());
    groups[0]->Delete(true); // the root's node goes; the selection held ids, not nodes
    Groups()[0]->OnCommand(2);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(downloads, 0);
    ASSERT_EQ(5u, mMessages.size());
    for (const std::string& m : mMessages)
        EXPECT_NE(std::string::npos, m.find("no node with a valid node id")) << m;
}

TEST_F(GroupTest, DownloadAsksForTheMode) {
    auto groups = Network(1);
    ConfigOf(NodeBoxes()[0]).GetNetNode().SetNodeId(4);
    std::vector<int> modes;
    OnlineServices().mDownload = [&](const VNodeSelection* s, int mode) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Ids(), (std::vector<uint16_t>{4}));
        modes.push_back(mode);
    };
    for (int answer : {msgbox::kIdYes, msgbox::kIdNo, msgbox::kIdCancel}) {
        mAnswer = answer;
        groups[0]->OnCommand(4);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
}

TEST_F(GroupTest, GroupDialogChangesNameAndComment) {
    auto groups = Network(2);
    GroupConfigurationServices().mGroupDialog = [](VGroupCfgDlgTransferBuffer& b) {
        b.mName = "A name longer than twenty-nine characters";
        b.mComment = "note";
        return true;
    };
    groups[1]->OpenDialog({0, 0});
    VGroupConfiguration* cfg = groups[1]->GetGroupConfiguration();
    EXPECT_EQ(cfg->GetName().size(), 29u);
    EXPECT_EQ(cfg->GetComment(), "note");
    EXPECT_EQ(cfg->GetAddress(), 1);
    EXPECT_EQ(groups[1]->GetTitle(), "Group: " + cfg->GetName());
}

TEST_F(GroupTest, TitleIsTheHitRectangle) {
    auto groups = Network(1);
    groups[0]->Refresh();
    // "Group: " is 7 characters of 10 units on the recording device, 20 high.
    EXPECT_EQ(groups[0]->GetHitRect(), (ui::Rect{4, -4, 74, 14}));
}

TEST_F(GroupTest, FindTargetAtChoosesTheGroupAboveThePoint) {
    auto groups = Network(2);
    groups[1]->InsertNodeAfter();
    LayoutNetwork();
    const ui::Point below = groups[1]->GetPosition() + ui::Point{0, 1};
    EXPECT_EQ(gIS->mRoot->FindTargetAt(below, true), groups[1]);
    EXPECT_EQ(gIS->mRoot->FindTargetAt({-100, -100}, true), nullptr);
    VDAOGBFunctionBlock* box = NodeBoxes()[1];
    EXPECT_EQ(gIS->mRoot->FindTargetAt(box->GetPosition() + ui::Point{0, 1}, false), box);
}

TEST_F(GroupTest, WalksStopAtTheFirstAnswerInAnyGroup) {
    auto groups = Network(2);
    int visitedAfterHit = 0;
    bool hit = false;
    const int result = gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        if (hit)
            ++visitedAfterHit;
        if (o.AsNodeBox()) {
            hit = true;
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(visitedAfterHit, 0);
}

} // namespace
