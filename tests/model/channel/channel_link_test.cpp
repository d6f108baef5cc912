// Linking rules: producer, type compatibility and the access-type matrix.

#include "fake_owner.h"

#include "base/gconfig/global_configuration.h"
#include "model/channel/channel_env.h"

#include "base/diag/assertion.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zeltest::FakeOwner;

constexpr int32_t kAll[] = {kAccessRW, kAccessWO, kAccessRO, kAccessConst, kAccessRWR, kAccessRWW};
const char* const kNames[] = {"rw", "wo", "ro", "const", "rwr", "rww"};

class LinkRules : public ::testing::Test {
protected:
    void SetUp() override {
        ChannelServices().mMatchSize = [this] { return mMatchSize; };
    }
    void TearDown() override { ChannelServices().mMatchSize = nullptr; }
    bool mMatchSize = true;
    FakeOwner mNodeA{1};
    FakeOwner mNodeB{2};
};

TEST_F(LinkRules, IsSender) {
    // Rows: the channel's access; columns: no partner, then a partner of each access.
    const bool expected[6][7] = {
        /* rw    */ {false, false, true, false, false, false, true},
        /* wo    */ {false, false, false, false, false, false, false},
        /* ro    */ {true, true, true, true, true, true, true},
        /* const */ {true, true, true, true, true, true, true},
        /* rwr   */ {true, true, true, true, true, true, true},
        /* rww   */ {false, false, false, false, false, false, false},
    };
    for (int a = 0; a < 6; ++a) {
        std::unique_ptr<VChannel> ch(mNodeA.Make(0x2000, 1, kAll[a], 7));
        EXPECT_EQ(VChannel::IsSender(ch.get(), nullptr), expected[a][0]) << kNames[a];
        for (int b = 0; b < 6; ++b) {
            std::unique_ptr<VChannel> partner(mNodeB.Make(0x2000, 1, kAll[b], 7));
            EXPECT_EQ(VChannel::IsSender(ch.get(), partner.get()), expected[a][b + 1])
                << kNames[a] << " with " << kNames[b];
        }
    }
}

TEST_F(LinkRules, AccessTypeMatrix) {
    const bool canLink[6][6] = {
        /* rw    */ {false, true, true, true, true, true},
        /* wo    */ {true, false, true, true, true, false},
        /* ro    */ {true, true, false, false, false, true},
        /* const */ {true, true, false, false, false, true},
        /* rwr   */ {true, true, false, false, false, true},
        /* rww   */ {true, false, true, true, true, false},
    };
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            std::unique_ptr<VChannel> ca(mNodeA.Make(0x2000, 1, kAll[a], 7));
            std::unique_ptr<VChannel> cb(mNodeB.Make(0x2100, 1, kAll[b], 7));
            EXPECT_EQ(VChannel::CannotConnect(ca.get(), cb.get()), !canLink[a][b])
                << kNames[a] << " to " << kNames[b];
            EXPECT_EQ(VChannel::CanConnect(ca.get(), cb.get()), canLink[a][b]);
        }
}

TEST_F(LinkRules, CannotConnectPreconditions) {
    struct Case {
        const char* what;
        bool sameNode;
        uint8_t mapA, mapB;
        uint32_t typeA, typeB;
        bool matchSize;
        int32_t accessA;
        bool cannot;
    };
    const Case cases[] = {
        {"ro to rw of another node", false, 1, 1, 7, 7, true, kAccessRO, false},
        {"one node, otherwise fine", true, 1, 1, 7, 7, true, kAccessRO, true},
        {"sender not mappable", false, 0, 1, 7, 7, true, kAccessRO, true},
        {"receiver not mappable", false, 1, 0, 7, 7, true, kAccessRO, true},
        {"INTEGER16 / UNSIGNED16, MatchSize on", false, 1, 1, 3, 6, true, kAccessRO, true},
        {"INTEGER16 / UNSIGNED16, MatchSize off", false, 1, 1, 3, 6, false, kAccessRO, false},
        {"16 / 32 bits, MatchSize off", false, 1, 1, 3, 7, false, kAccessRO, true},
        {"UInt32_2 / UNSIGNED32 are 32 bits each", false, 1, 1, 23, 7, false, kAccessRO, false},
        {"access type out of range", false, 1, 1, 7, 7, true, 6, true},
        {"negative access type", false, 1, 1, 7, 7, true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mMatchSize = c.matchSize;
        std::unique_ptr<VChannel> a(mNodeA.Make(0x2000, 1, c.accessA, c.typeA, c.mapA));
        FakeOwner& other = c.sameNode ? mNodeA : mNodeB;
        std::unique_ptr<VChannel> b(other.Make(0x2100, 1, kAccessRW, c.typeB, c.mapB));
        EXPECT_EQ(VChannel::CannotConnect(a.get(), b.get()), c.cannot);
    }
}

TEST_F(LinkRules, TypeCompatibilityNeedsBothEntries) {
    std::unique_ptr<VChannel> a(mNodeA.Make(0x2000, 1, kAccessRO, 7));
    EXPECT_EXIT(VChannel::IsTypeCompatible(a.get(), nullptr),
                ::testing::ExitedWithCode(kFatalAssertionExitCode), "c1&&c2");
}

} // namespace

namespace {

// Without a wired option the global configuration's filter decides.
TEST(LinkRulesGlobal, MatchSizeOfTheGlobalConfiguration) {
    zeltest::FakeOwner a(1), b(2);
    std::unique_ptr<VChannel> i16(a.Make(0x2000, 1, kAccessRO, 3));
    std::unique_ptr<VChannel> u16(b.Make(0x2000, 1, kAccessWO, 6));
    ChannelServices().mMatchSize = nullptr;
    gGlobalConfiguration->GetFilter().SetMatchSize(true);
    EXPECT_FALSE(VChannel::IsTypeCompatible(i16.get(), u16.get()));
    gGlobalConfiguration->GetFilter().SetMatchSize(false);
    EXPECT_TRUE(VChannel::IsTypeCompatible(i16.get(), u16.get()));
}

} // namespace
