// Network commands: NMT to a selection or to all nodes, going online again.

#include "online/access/net_commands.h"

#include "access_rig.h"
#include "online/access/co_master.h"
#include "source_texts.h"

#include <gtest/gtest.h>

using namespace zelsim;

namespace {

/// The NMT frames heard: (command, node).
std::vector<std::pair<int, int>> Nmt(VSimProbe& probe) {
    std::vector<std::pair<int, int>> out;
    for (const QbxFrame& f : probe.On(0))
        out.emplace_back(f.data[0], f.data[1]);
    return out;
}

class NetCommands : public ::testing::Test {
protected:
    zeltest::SourceTexts texts;
    VAccessRig rig;
    VSimProbe probe{rig.Bus()};

    void SetUp() override {
        ASSERT_TRUE(rig.GoOnline());
        probe.Frames().clear();
    }
};

TEST_F(NetCommands, SelectionGetsOneFramePerNodeInAscendingOrder) {
    struct Case {
        const char* name;
        std::vector<int> selected; ///< empty with `none`: no selection at all
        bool none;
        std::vector<std::pair<int, int>> frames;
    };
    const Case cases[] = {
        {"nodes 10 and 3", {10, 3}, false, {{1, 3}, {1, 10}}}, // 1: the start specifier
        {"empty selection", {}, false, {}},
        {"no selection", {}, true, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.Frames().clear();
        NodeSelection s;
        for (int id : c.selected)
            s.entries[id].selected = 1;
        NetStartNodes(c.none ? nullptr : &s);
        EXPECT_EQ(Nmt(probe), c.frames);
    }
}

TEST_F(NetCommands, GoingOnlineWhileOnlineAskedNoKeepsTheConnection) {
    rig.messages.clear();
    rig.answer = 7; // No
    NetGoOnline();
    EXPECT_EQ(rig.messages.size(), 1u);
    EXPECT_TRUE(NetIsOnline());
    EXPECT_TRUE(probe.On(0x700 + 127).empty()); // no new boot-up: not reconnected
    rig.answer = 6;                             // Yes: the tool reconnects and boots up again
    NetGoOnline();
    EXPECT_FALSE(probe.On(0x700 + 127).empty());
    NetGoOffline();
    EXPECT_FALSE(NetIsOnline());
}

TEST(NodeSelectionTest, ClearingEmptiesEveryEntry) {
    NodeSelection s;
    s.entries[0].selected = 1;
    s.entries[127].value = 7;
    ClearNodeSelection(&s);
    for (const auto& e : s.entries) {
        EXPECT_EQ(e.selected, 0);
        EXPECT_EQ(e.value, 0u);
    }
}

} // namespace
