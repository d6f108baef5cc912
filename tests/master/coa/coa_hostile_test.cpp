// A hostile or silent bus never hangs or crashes the master core: random frames of every
// kind, floods, and nodes that stop answering.

#include "coa_fixture.h"
#include "master/services/guard.h"

#include <random>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kOwn = 127;

TEST(CoreHostile, RandomFramesLeaveTheCoreWorking) {
    VCoaRig rig;
    ASSERT_TRUE(rig.Ok());
    VSimNode& node = rig.AddNode(5);
    node.Dictionary().AddNumber(0x1000, 0, VSimAccess::ReadOnly, 4, 0x191);
    ASSERT_EQ(coa_RequestSdoChannel(5), 1);
    ASSERT_TRUE(rig.StartAsMaster());
    ASSERT_EQ(coa_StartGuarding(5, 100, 3), 1);
    VTimedProbe probe(rig);
    std::mt19937 rng(12345);
    // Identifiers the core and its modules listen to, and any other.
    const uint32_t ids[] = {0x000, 0x085, 0x0FF, 0x585, 0x5FF, 0x67F, 0x6E0,
                            0x705, 0x77F, 0x7E4, 0x7E5, 0x080, 0x7FF};
    for (int round = 0; round < 20000; ++round) {
        QbxFrame f{};
        f.id = (rng() % 4 == 0) ? rng() % 0x800 : ids[rng() % std::size(ids)];
        f.length = static_cast<uint16_t>(rng() % 9);
        f.flags = (rng() % 8 == 0) ? kQbxFlagRemote : 0;
        if (rng() % 50 == 0)
            f.flags |= kQbxFlag29Bit;
        for (uint8_t& b : f.data)
            b = static_cast<uint8_t>(rng());
        // Keep the tool in its state: no resets or state changes through NMT.
        if (f.id == kCobNmt)
            f.data[1] = 99;
        probe.Send(f);
        if (round % 20 == 0)
            rig.Advance(1);
    }
    rig.Advance(500);
    // Still answering guarding, still a master, SDO still working.
    probe.Clear();
    probe.Send(MakeFrame(kCobErrCtlBase + kOwn, {}, true));
    rig.Advance(2);
    EXPECT_EQ(probe.On(kCobErrCtlBase + kOwn).size(), 1u);
    EXPECT_TRUE(coa_IsRunning());
    size_t before = rig.Of(kCoaEvSdoDone).size();
    // A random frame may have left a transfer of the node's channel running into its time-out.
    rig.RunUntil([] { return coa_GetSdoState(5) == 1; }, 6000);
    ASSERT_EQ(coa_SdoUpload(5, 0x1000, 0), 1);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Of(kCoaEvSdoDone).size() > before; }, 6000));
    EXPECT_EQ(rig.Of(kCoaEvSdoDone).back().record.subCode, kCoaSdoUploadDone);
}

TEST(CoreHostile, AFloodOfEmergenciesIsBoundedPerPass) {
    VCoaRig rig;
    ASSERT_TRUE(rig.Ok());
    ASSERT_TRUE(rig.StartAsMaster());
    VTimedProbe probe(rig);
    for (int i = 0; i < 5000; ++i)
        probe.Send(MakeFrame(0x081 + i % 127, {0x00, 0x10}));
    rig.Advance(10);
    EXPECT_EQ(rig.Of(kCoaEvEmergency).size(), 5000u);
    EXPECT_TRUE(coa_IsRunning());
}

TEST(CoreHostile, NodesThatStopAnsweringAreDeclaredDeadAndTimedOut) {
    VCoaRig rig;
    ASSERT_TRUE(rig.Ok());
    std::vector<VSimNode*> nodes;
    for (uint8_t n = 1; n <= 20; ++n) {
        nodes.push_back(&rig.AddNode(n));
        nodes.back()->Dictionary().AddNumber(0x1000, 0, VSimAccess::ReadOnly, 4, n);
        ASSERT_EQ(coa_RequestSdoChannel(n), 1);
    }
    ASSERT_TRUE(rig.StartAsMaster());
    for (uint8_t n = 1; n <= 20; ++n) {
        ASSERT_EQ(coa_StartGuarding(n, 100, 2), 1);
        nodes[n - 1]->SetSilent(true);
        ASSERT_EQ(coa_SdoUpload(n, 0x1000, 0), 1);
    }
    rig.Advance(5000);
    for (uint8_t n = 1; n <= 20; ++n) {
        CoaGuardState s{};
        coa_GetGuardState(n, &s);
        EXPECT_EQ(s.status, kNgStatusDead) << int(n);
        std::vector<uint32_t> done = SubCodes(rig, kCoaEvSdoDone, n);
        ASSERT_EQ(done.size(), 1u) << int(n);
        EXPECT_EQ(done[0], kCoaSdoFailed);
    }
}

} // namespace
