// Node iteration in diagram and id order, and the channel and node filter.

#include "model/nodeiter/node_iter.h"

#include "fake_owner.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/node_diagram.h"
#include "model/channel/channel_env.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using zeltest::FakeOwner;

/// A diagram of node boxes (each box is its node) and groups by address.
class FakeDiagram {
public:
    VChannelOwner* NodeOfBox(const VDisplayableObject* box) const {
        for (FakeOwner* n : mNodes)
            if (reinterpret_cast<const VDisplayableObject*>(n) == box)
                return n;
        return nullptr;
    }
    /// Makes the fake the diagram of node iteration.
    void Install() {
        NodeDiagramServices().mVisitNodes = [this](const std::function<void(VChannelOwner*)>& f) {
            for (FakeOwner* n : mNodes)
                f(n);
        };
        NodeDiagramServices().mNodeOfBox = [this](const VDisplayableObject* box) {
            return NodeOfBox(box);
        };
        NodeDiagramServices().mIsBoxInGroup = [this](const VDisplayableObject* box, int32_t group) {
            auto it = mGroups.find(group);
            return it != mGroups.end() && it->second.count(NodeOfBox(box)) > 0;
        };
    }
    std::vector<FakeOwner*> mNodes;
    std::map<int32_t, std::set<VChannelOwner*>> mGroups;
};

const VDisplayableObject* Box(FakeOwner& n) {
    return reinterpret_cast<const VDisplayableObject*>(&n);
}

/// Links known to the filter: entry -> the entries it is linked with.
class FakeLinks : public VLinkQuery {
public:
    bool IsLinkedToOtherThan(const VChannel* e, const VChannel* partner) const override {
        auto it = mLinks.find(e);
        if (it == mLinks.end())
            return false;
        for (const VChannel* o : it->second)
            if (o != partner)
                return true;
        return false;
    }
    std::map<const VChannel*, std::vector<const VChannel*>> mLinks;
};

class NodeIterTest : public ::testing::Test {
protected:
    void SetUp() override {
        mDiagram.Install();
        ChannelServices().mMatchSize = [] { return true; };
        ChannelServices().mShowMessage = [this](const std::string& t) { mMessages.push_back(t); };
        auto& f = gGlobalConfiguration->GetFilter();
        f.SetMode(1);
        f.SetSpace(0);
        f.SetId(0);
    }
    void TearDown() override {
        NodeDiagramServices() = {};
        ChannelServices() = {};
    }
    FakeDiagram mDiagram;
    std::vector<std::string> mMessages;
};

std::vector<uint16_t> IdOrder() {
    std::vector<uint16_t> ids;
    VNodeIdIterator it;
    while (VChannelOwner* n = it.NextOwner())
        ids.push_back(n->GetNodeId().GetId());
    return ids;
}

TEST_F(NodeIterTest, DiagramOrderAndIdOrder) {
    FakeOwner a(5), b(2), c(0), big(200);
    mDiagram.mNodes = {&a, &b, &c, &big};
    std::vector<uint16_t> walk;
    ForEachNodeOwner([&](VChannelOwner* n) { walk.push_back(n->GetNodeId().GetId()); });
    EXPECT_EQ(walk, (std::vector<uint16_t>{5, 2, 0, 200}));
    EXPECT_EQ(IdOrder(), (std::vector<uint16_t>{0, 2, 5})); // ids above 127 not listed
    EXPECT_EQ(CountNetNodes(), 4);
    VNodeIdIterator it;
    EXPECT_NE(it.NextOwner(), nullptr);
    while (it.NextOwner()) {
    }
    EXPECT_EQ(it.NextOwner(), nullptr);
    it.Restart();
    EXPECT_EQ(it.NextOwner(), &c);
    ForEachNetNode(nullptr); // nothing happens
}

TEST_F(NodeIterTest, EqualIdsLaterInDiagramFirst) {
    FakeOwner first(3), second(3);
    mDiagram.mNodes = {&first, &second};
    VNodeIdIterator it;
    EXPECT_EQ(it.NextOwner(), &second);
    EXPECT_EQ(it.NextOwner(), &first);
}

TEST_F(NodeIterTest, NoNodesWithoutDiagramOrOnlyGroups) {
    EXPECT_EQ(CountNetNodes(), 0);
    NodeDiagramServices() = {};
    EXPECT_EQ(CountNetNodes(), 0);
    VNodeIdIterator it;
    EXPECT_EQ(it.Next(), nullptr);
}

TEST_F(NodeIterTest, ModeZeroListsMappableReceiversOnly) {
    FakeOwner n(1);
    VChannel* arr = n.Make(0x6200, -1, kAccessRW, 5, 0, "Out");
    arr->AddElement(n.Make(0x6200, 1, kAccessWO, 5, 1, "o1"));
    arr->AddElement(n.Make(0x6200, 2, kAccessWO, 5, 0, "o2"));
    arr->AddElement(n.Make(0x6200, 3, kAccessRWW, 5, 1, "o3"));
    n.mObjects.Add(arr);
    n.mObjects.Add(n.Make(0x6000, -1, kAccessRO, 5, 1, "in"));
    n.mObjects.Add(n.Make(0x6100, -1, kAccessWO, 5, 1, "w"));
    auto names = [&](int mode) {
        gGlobalConfiguration->GetFilter().SetMode(mode);
        VNodeChIter it(&n);
        std::vector<std::string> v;
        while (VChannel* c = it.Next())
            v.push_back(c->GetName());
        return v;
    };
    EXPECT_EQ(names(0), (std::vector<std::string>{"w", "o1", "o3"}));
    EXPECT_EQ(names(2), (std::vector<std::string>{"in", "w", "o1", "o3"}));
}

TEST_F(NodeIterTest, UnknownModeAndSpaceFromAFileAreTheDefaultAndReported) {
    FakeOwner n(1), partnerNode(2);
    n.mObjects.Add(n.Make(0x6000, -1, kAccessRO, 5, 1, "in"));
    mDiagram.mNodes = {&n};
    auto& f = gGlobalConfiguration->GetFilter();
    f.SetMode(7);
    f.SetSpace(9);
    VNodeChIter it(&n);
    ASSERT_NE(it.Next(), nullptr); // mode 1: every entry
    EXPECT_TRUE(IsNodeInFilter(Box(n), nullptr, nullptr));
    EXPECT_EQ(mMessages.size(), 2u);
    VNodeChIter again(&n); // reported once only
    EXPECT_TRUE(IsNodeInFilter(Box(n), nullptr, nullptr));
    EXPECT_EQ(mMessages.size(), 2u);
}

TEST_F(NodeIterTest, NodeFilterBySpace) {
    FakeOwner n4(4), n5(5);
    mDiagram.mNodes = {&n4, &n5};
    mDiagram.mGroups[0x10] = {&n5};
    auto& f = gGlobalConfiguration->GetFilter();
    f.SetSpace(2);
    f.SetId(4);
    EXPECT_TRUE(IsNodeInFilter(Box(n4), nullptr, nullptr));
    EXPECT_FALSE(IsNodeInFilter(Box(n5), nullptr, nullptr));
    f.SetSpace(1);
    f.SetId(0x10);
    EXPECT_FALSE(IsNodeInFilter(Box(n4), nullptr, nullptr));
    EXPECT_TRUE(IsNodeInFilter(Box(n5), nullptr, nullptr));
    int notABox = 0;
    EXPECT_FALSE(
        IsNodeInFilter(reinterpret_cast<const VDisplayableObject*>(&notABox), nullptr, nullptr));
}

TEST_F(NodeIterTest, LinkedReceiversByMode) {
    FakeOwner sender(1), receiver(2), third(3);
    VChannel* partner = sender.Make(0x6000, -1, kAccessRO, 5, 1, "src");
    VChannel* other = third.Make(0x6000, -1, kAccessRO, 5, 1, "third");
    sender.mObjects.Add(partner);
    third.mObjects.Add(other);
    VChannel* busy = receiver.Make(0x6200, -1, kAccessRW, 5, 1, "busy");
    VChannel* mine = receiver.Make(0x6201, -1, kAccessRW, 5, 1, "mine");
    receiver.mObjects.Add(busy);
    receiver.mObjects.Add(mine);
    mDiagram.mNodes = {&sender, &receiver, &third};
    FakeLinks links;
    links.mLinks[busy] = {other};
    links.mLinks[mine] = {partner};
    auto offered = [&](int mode) {
        gGlobalConfiguration->GetFilter().SetMode(mode);
        VNodeDstChIter it(&receiver, partner, &links);
        std::vector<std::string> v;
        while (VChannel* c = it.Next())
            v.push_back(c->GetName());
        return v;
    };
    EXPECT_EQ(offered(1), (std::vector<std::string>{"mine"}));
    EXPECT_EQ(offered(2), (std::vector<std::string>{"busy", "mine"}));
    EXPECT_TRUE(offered(0).empty()); // rw entries are not producers
    gGlobalConfiguration->GetFilter().SetMode(1);
    EXPECT_TRUE(IsNodeInFilter(Box(receiver), partner, &links));
    links.mLinks[mine] = {other};
    EXPECT_FALSE(IsNodeInFilter(Box(receiver), partner, &links));
    gGlobalConfiguration->GetFilter().SetMode(2);
    EXPECT_TRUE(IsNodeInFilter(Box(receiver), partner, &links));
}

} // namespace
