// Start-up of the master core on the bus: boot-up, start-up probe, start query, the claim
// through object 0x1F10, and the tool's behaviour as a guarded slave.

#include "coa_fixture.h"
#include "master/coa/coatimer.h"

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kOwn = 127;

class CoreStart : public ::testing::Test {
protected:
    VCoaRig rig;
    VTimedProbe probe{rig};
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }
    void SendClaim(uint32_t value, VForeignResult* out) {
        VForeignClient client(rig, kOwn);
        *out =
            client.Download(0x1F10, 0,
                            {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    }
};

TEST_F(CoreStart, BootUpThenFiveProbesThenTheStartQuery) {
    uint32_t t0 = rig.Clock().Now();
    ASSERT_EQ(coa_Start(), 1);
    std::vector<VTimedFrame> boot = probe.On(kCobErrCtlBase + kOwn);
    ASSERT_EQ(boot.size(), 1u);
    EXPECT_EQ(boot[0].frame.length, 1);
    EXPECT_EQ(boot[0].frame.data[0], 0);
    rig.Advance(3500);
    std::vector<VTimedFrame> probes = probe.On(kCoaProbeId);
    ASSERT_EQ(probes.size(), 5u);
    EXPECT_EQ(probes[0].time, t0);
    EXPECT_EQ(probes[0].frame.length, 0);
    for (size_t i = 1; i < probes.size(); ++i) {
        uint32_t gap = probes[i].time - probes[i - 1].time;
        EXPECT_GE(gap, 500u - 55u) << i; // honoured at the first tick after the delay
        EXPECT_LE(gap, 500u + 55u) << i;
    }
    std::vector<VCoaSeen> query = rig.Of(kCoaEvStartQuery);
    ASSERT_EQ(query.size(), 1u);
    EXPECT_GE(query[0].time - t0, 2500u);
    EXPECT_LE(query[0].time - t0, 2500u + 5 * 55u);
    EXPECT_EQ(query[0].record.node, 0);
    EXPECT_EQ(coa_MasterState(), kCoaMasterNone);
    EXPECT_FALSE(coa_IsRunning());
}

TEST_F(CoreStart, ConsentRunsAsMasterAndOpensTheRequestedChannels) {
    ASSERT_EQ(coa_RequestSdoChannel(5), 1);
    EXPECT_EQ(coa_GetSdoState(5), 0); // not before the master runs
    ASSERT_TRUE(rig.StartAsMaster(true));
    EXPECT_EQ(coa_MasterState(), kCoaMasterConsent);
    EXPECT_EQ(rig.Of(kCoaEvRunning).size(), 1u);
    EXPECT_EQ(SubCodes(rig, kCoaEvSdoOpened, 5).size(), 1u);
    EXPECT_EQ(coa_GetSdoState(5), 1);
    ASSERT_EQ(coa_RequestSdoChannel(9), 1); // opened at once now
    EXPECT_EQ(coa_GetSdoState(9), 1);
}

TEST_F(CoreStart, RefusalStopsTheCore) {
    ASSERT_FALSE(rig.StartAsMaster(false));
    EXPECT_EQ(rig.Of(kCoaEvStopped).size(), 1u);
    EXPECT_FALSE(coa_IsRunning());
    probe.Clear();
    rig.Advance(2000);
    EXPECT_TRUE(probe.frames.empty());
    EXPECT_EQ(coa_AnswerStartQuery(2, 1), 1); // other questions do nothing
    EXPECT_FALSE(coa_IsRunning());
}

TEST_F(CoreStart, WithoutAnOwnNodeIdNothingIsSent) {
    CoaSettings none{0, "x", "y", 0};
    ASSERT_EQ(coa_SetSettings(&none), 1);
    EXPECT_EQ(coa_Start(), 0);
    ErrorPair e = coa_GetLastError();
    EXPECT_EQ(e.errClass, kErrClassCore);
    EXPECT_EQ(e.code, kCoaErrNoNodeId);
    rig.Advance(3000);
    EXPECT_TRUE(probe.frames.empty());
    EXPECT_TRUE(rig.Of(kCoaEvStartQuery).empty());
    EXPECT_EQ(coa_SetSettings(nullptr), 0);
    EXPECT_EQ(coa_GetLastError().code, kCoaErrParameter);
}

struct ClaimCase {
    uint32_t value;
    uint32_t abort;
    bool running;
    bool stops;
};

class CoreClaim : public ::testing::TestWithParam<ClaimCase> {
protected:
    VCoaRig rig;
};

TEST_P(CoreClaim, ClaimThroughObject1F10) {
    const ClaimCase& c = GetParam();
    ASSERT_TRUE(rig.Ok());
    ASSERT_EQ(coa_RequestSdoChannel(5), 1);
    ASSERT_EQ(coa_Start(), 1);
    rig.Advance(700);
    VForeignClient client(rig, kOwn);
    VForeignResult r = client.Download(0x1F10, 0, {static_cast<uint8_t>(c.value), 0, 0, 0});
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.abort, c.abort);
    rig.Advance(400);
    EXPECT_EQ(coa_IsRunning() != 0, c.running);
    if (c.running) {
        EXPECT_EQ(coa_MasterState(), kCoaMasterClaimed);
        EXPECT_EQ(rig.Of(kCoaEvRunning).size(), 1u);
        EXPECT_EQ(coa_GetSdoState(5), 1); // requested channels open with the claim
    }
    EXPECT_EQ(rig.Of(kCoaEvOtherMaster).size(), c.stops ? 1u : 0u);
    EXPECT_EQ(rig.Of(kCoaEvStopped).size(), c.stops ? 1u : 0u);
    if (c.stops) {
        uint32_t other = rig.Of(kCoaEvOtherMaster)[0].time;
        uint32_t stopped = rig.Of(kCoaEvStopped)[0].time;
        EXPECT_GE(stopped - other, 200u);
        EXPECT_LE(stopped - other, 200u + 55u);
    }
    // The probe ended with the claim: no start query ever comes.
    rig.Advance(3000);
    EXPECT_TRUE(rig.Of(kCoaEvStartQuery).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Values, CoreClaim,
    ::testing::Values(ClaimCase{0x4, 0, true, false}, // granted: running as claimed master
                      ClaimCase{0x1, 0, false, true}, // another master
                      ClaimCase{0x5, 0, false, true}, // bit 0 wins
                      ClaimCase{0x2, kAbortStoreState, false, true}, // refused kind
                      ClaimCase{0x0, kAbortParamIncompatible, false, true},
                      ClaimCase{0x6, kAbortParamIncompatible, false, true}));

TEST_F(CoreStart, ClaimAfterTheProbeIsRefused) {
    ASSERT_TRUE(rig.StartAsMaster(true));
    VForeignResult r;
    SendClaim(0x4, &r);
    ASSERT_TRUE(r.answered);
    EXPECT_EQ(r.abort, kAbortStoreState);
    EXPECT_EQ(coa_MasterState(), kCoaMasterConsent);
    VForeignClient client(rig, kOwn);
    VForeignResult read = client.Upload(0x1F10, 0);
    EXPECT_EQ(read.data, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(CoreStart, ClaimObjectReadsThreeWhileTheProbeRuns) {
    ASSERT_EQ(coa_Start(), 1);
    rig.Advance(100);
    VForeignClient client(rig, kOwn);
    EXPECT_EQ(client.Upload(0x1F10, 0).data, (std::vector<uint8_t>{3, 0, 0, 0}));
}

TEST_F(CoreStart, GuardingAnswersOfTheToolToggle) {
    ASSERT_EQ(coa_Start(), 1);
    probe.Clear();
    probe.Send(MakeFrame(kCobErrCtlBase + kOwn, {}, true));
    rig.Advance(2);
    probe.Send(MakeFrame(kCobErrCtlBase + kOwn, {}, true));
    rig.Advance(2);
    probe.Send(MakeFrame(kCobErrCtlBase + kOwn, {0x55})); // a data frame is no request
    rig.Advance(2);
    std::vector<VTimedFrame> answers;
    for (const VTimedFrame& f : probe.On(kCobErrCtlBase + kOwn))
        if (!(f.frame.flags & kQbxFlagRemote) && f.frame.data[0] != 0x55)
            answers.push_back(f);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].frame.length, 1);
    EXPECT_EQ(answers[0].frame.data[0], 0x7F);
    EXPECT_EQ(answers[1].frame.data[0], 0xFF);
}

TEST_F(CoreStart, NmtCommandsToTheTool) {
    ASSERT_EQ(coa_Start(), 1);
    struct Case {
        std::initializer_list<uint8_t> frame;
        uint8_t state;
        bool bootUp;
    } cases[] = {
        {{kNmtStart, kOwn}, kNmtStateOperational, false},
        {{kNmtEnterPreOperational, 0}, kNmtStatePreOperational, false},
        {{kNmtStart, 0}, kNmtStateOperational, false},
        {{kNmtEnterPreOperational, 12}, kNmtStateOperational, false}, // another node's
        {{kNmtStop, kOwn}, kNmtStateOperational, false},              // not taken
        {{kNmtStart}, kNmtStateOperational, false},                   // too short
        {{kNmtResetCommunication, kOwn}, kNmtStatePreOperational, true},
        {{kNmtStart, kOwn}, kNmtStateOperational, false},
        {{kNmtResetNode, 0}, kNmtStatePreOperational, true},
    };
    for (const Case& c : cases) {
        probe.Clear();
        probe.Send(MakeFrame(kCobNmt, c.frame));
        rig.Advance(2);
        EXPECT_EQ(coa_OwnNmtState(), c.state);
        std::vector<VTimedFrame> boot = probe.On(kCobErrCtlBase + kOwn);
        EXPECT_EQ(boot.size(), c.bootUp ? 1u : 0u);
    }
    // After a reset the toggle starts at 0 again.
    probe.Clear();
    probe.Send(MakeFrame(kCobErrCtlBase + kOwn, {}, true));
    rig.Advance(2);
    ASSERT_EQ(probe.On(kCobErrCtlBase + kOwn).size(), 1u); // a probe does not hear itself
    EXPECT_EQ(probe.On(kCobErrCtlBase + kOwn)[0].frame.data[0], 0x7F);
}

TEST_F(CoreStart, EmergencyFramesBecomeEvents) {
    ASSERT_EQ(coa_Start(), 1);
    probe.Send(MakeFrame(0x085, {0x10, 0x81}));
    probe.Send(MakeFrame(0x0FF, {0x00, 0x42, 0x01, 0, 0, 0, 0, 0}));
    probe.Send(MakeFrame(0x086, {0x10}));       // too short
    probe.Send(MakeFrame(0x087, {}, true));     // remote
    probe.Send(MakeFrame(0x080, {0x10, 0x81})); // SYNC, no emergency
    rig.Advance(5);
    std::vector<VCoaSeen> e = rig.Of(kCoaEvEmergency);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].record.node, 5);
    EXPECT_EQ(e[0].record.subCode, 0x8110u);
    EXPECT_EQ(e[1].record.node, 127);
    EXPECT_EQ(e[1].record.subCode, 0x4200u);
}

TEST_F(CoreStart, DriverErrorsDuringReceptionBecomeEvents) {
    ASSERT_EQ(coa_Start(), 1);
    rig.Bus().InjectReceiveError(4011);
    rig.Advance(3);
    std::vector<VCoaSeen> e = rig.Of(kCoaEvDriverError);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].record.subCode, 4011u);
    EXPECT_EQ(e[0].record.error.errClass, kErrClassDriver);
    EXPECT_EQ(e[0].record.error.code, 4011u);
}

TEST_F(CoreStart, StopEndsTheProbeAndReportsOnce) {
    ASSERT_EQ(coa_Start(), 1);
    rig.Advance(600);
    ASSERT_EQ(coa_Stop(), 1);
    probe.Clear();
    rig.Advance(3000);
    EXPECT_TRUE(probe.frames.empty());
    EXPECT_TRUE(rig.Of(kCoaEvStartQuery).empty());
    EXPECT_EQ(rig.Of(kCoaEvStopped).size(), 1u);
}

TEST(CoreInit, ABadInterfaceFailsWithTheDriverError) {
    coa_SetEventCallback(nullptr);
    char block[kQbxInterfaceTextSize + 16] = {};
    std::strcpy(block, "nosuch:0");
    EXPECT_EQ(coa_Init(250, 1000, "zel tests", 0, block, nullptr), 0);
    EXPECT_EQ(coa_GetLastError().errClass, kErrClassDriver);
    coa_Exit();
}

} // namespace
