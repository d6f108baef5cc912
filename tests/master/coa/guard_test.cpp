// Node guarding through the master core against simulated nodes.

#include "coa_fixture.h"
#include "master/coa/coaerr.h"
#include "master/services/guard.h"

#include <map>

using namespace zelsim;
using namespace canopen;

namespace {

class Guarding : public ::testing::Test {
protected:
    VCoaRig rig;
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        ASSERT_EQ(coa_Start(), 1);
    }
    /// A node on the bus whose boot-up the master has taken in before guarding starts.
    VSimNode& Node(uint8_t id) {
        VSimNode& n = rig.AddNode(id);
        rig.Advance(2);
        return n;
    }
    std::vector<uint32_t> Statuses(uint8_t node) const {
        return SubCodes(rig, kCoaEvGuardStatus, node);
    }
    CoaGuardState State(uint8_t node) {
        CoaGuardState s{};
        coa_GetGuardState(node, &s);
        return s;
    }
};

TEST_F(Guarding, SilentNodeMissesThreeTimesAndIsDeadAtTheFourthMiss) {
    VSimNode& node = Node(5);
    node.SetGuardSilent(true);
    VTimedProbe probe(rig);
    ASSERT_EQ(coa_StartGuarding(5, 100, 3), 1);
    rig.Advance(2000);
    EXPECT_EQ(Statuses(5), (std::vector<uint32_t>{kNgStatusMissed, kNgStatusMissed, kNgStatusMissed,
                                                  kNgStatusDead}));
    std::vector<VTimedFrame> requests = probe.On(kCobErrCtlBase + 5);
    // One request, then one more after each miss; a dead node is asked no more.
    ASSERT_EQ(requests.size(), 4u);
    for (const VTimedFrame& r : requests) {
        EXPECT_TRUE(r.frame.flags & kQbxFlagRemote);
        EXPECT_EQ(r.frame.length, 1);
    }
    uint32_t deadAt = rig.Of(kCoaEvGuardStatus).back().time;
    uint32_t span = deadAt - requests.front().time;
    EXPECT_GE(span, 400u);
    EXPECT_LT(span, 400u + 4 * 55u);
    EXPECT_EQ(State(5).status, kNgStatusDead);
    EXPECT_EQ(coaerr_NodeStateText(State(5).expected, State(5).reported, State(5).status),
              "? - Dead");
}

TEST_F(Guarding, ALostAnswerIsAskedAgainAndTheReturnIsReported) {
    VSimNode& node = Node(6);
    ASSERT_EQ(coa_StartGuarding(6, 100, 1), 1);
    rig.Advance(500);
    EXPECT_TRUE(Statuses(6).empty()); // answers that keep the status report nothing
    node.DropGuardAnswers(1);
    rig.Advance(3000);
    EXPECT_EQ(Statuses(6), (std::vector<uint32_t>{kNgStatusMissed, kNgStatusActive}));
    EXPECT_EQ(State(6).status, kNgStatusActive);
    // With a life-time factor of 1 two lost answers in a row are the node's end.
    node.DropGuardAnswers(2);
    rig.Advance(1000);
    std::vector<uint32_t> s = Statuses(6);
    ASSERT_GE(s.size(), 4u);
    EXPECT_EQ(s[2], kNgStatusMissed);
    EXPECT_EQ(s[3], kNgStatusDead);
}

TEST_F(Guarding, AnswersAfterAStartCommandMatchTheExpectedState) {
    Node(7);
    ASSERT_EQ(coa_SendNmt(7, kNgCmdStart), 1);
    ASSERT_EQ(coa_StartGuarding(7, 100, 3), 1);
    rig.Advance(1000);
    EXPECT_TRUE(Statuses(7).empty());
    CoaGuardState s = State(7);
    EXPECT_EQ(coaerr_NodeStateText(s.expected, s.reported, s.status), "Operational - Active");
}

TEST_F(Guarding, ANodeInAnotherStateIsAStateError) {
    VSimNode& node = Node(8);
    ASSERT_EQ(coa_SendNmt(8, kNgCmdStart), 1);
    node.SetReportedStateOverride(kNmtStatePreOperational);
    ASSERT_EQ(coa_StartGuarding(8, 100, 3), 1);
    rig.Advance(300);
    ASSERT_FALSE(Statuses(8).empty());
    EXPECT_EQ(Statuses(8).front(), kNgStatusStateError);
    CoaGuardState s = State(8);
    EXPECT_EQ(coaerr_NodeStateText(s.expected, s.reported, s.status),
              "Assumed: Operational Reported: Pre-Operational - State Err.");
    node.SetReportedStateOverride(-1);
    rig.Advance(300);
    EXPECT_EQ(Statuses(8).back(), kNgStatusActive);
}

TEST_F(Guarding, AStuckToggleIsAToggleErrorUntilItAlternatesAgain) {
    VSimNode& node = Node(9);
    node.SetGuardToggleStuck(true);
    ASSERT_EQ(coa_StartGuarding(9, 100, 3), 1);
    // First answer carries toggle 0 as expected; the second repeats it.
    rig.RunUntil([&] { return node.GuardRequests() == 2; }, 1000);
    rig.Advance(60);
    EXPECT_EQ(Statuses(9), (std::vector<uint32_t>{kNgStatusToggleError}));
    // The expected toggle took the received 0 and flipped to 1. The node's own toggle is
    // still 0 when it alternates again: one more toggle error, then it is in step, and the
    // return is reported.
    node.SetGuardToggleStuck(false);
    rig.Advance(600);
    EXPECT_EQ(Statuses(9),
              (std::vector<uint32_t>{kNgStatusToggleError, kNgStatusToggleError, kNgStatusActive}));
    EXPECT_EQ(State(9).status, kNgStatusActive);
}

TEST_F(Guarding, AResetNodeRestartsItsToggleAndItsBootUpIsNoAnswer) {
    // The node starts its toggle at 0 again after a reset and announces itself with a boot-up
    // frame on the guarding identifier. Whatever toggle the master expected before the reset,
    // guarding goes on without a state or toggle error.
    struct Case {
        unsigned answersBefore;
        uint32_t command;
        bool byNmt; // false: the node restarts on its own (power cycle)
    };
    const Case cases[] = {
        {1, kNgCmdResetComm, true},
        {2, kNgCmdResetComm, true},
        {1, kNgCmdResetNode, true},
        {2, kNgCmdResetNode, true},
        {1, 0, false},
        {2, 0, false},
    };
    uint8_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answers " << c.answersBefore << " command " << c.command
                                        << " nmt " << c.byNmt);
        VSimNode& node = Node(id);
        ASSERT_EQ(coa_StartGuarding(id, 100, 3), 1);
        ASSERT_TRUE(rig.RunUntil([&] { return node.GuardRequests() == c.answersBefore; }, 1000));
        rig.Advance(20); // the answer is in
        if (c.byNmt)
            ASSERT_EQ(coa_SendNmt(id, c.command), 1);
        else
            node.PowerOn();
        rig.Advance(1000);
        EXPECT_GT(node.GuardRequests(), c.answersBefore + 5);
        EXPECT_TRUE(Statuses(id).empty()) << Statuses(id).size();
        EXPECT_EQ(State(id).status, kNgStatusActive);
        EXPECT_EQ(State(id).reported, kNgStatePreOperational);
        ++id;
    }
}

TEST_F(Guarding, AtMostFourRequestsGoOutPerTick) {
    for (uint8_t n = 1; n <= 10; ++n)
        Node(n);
    VTimedProbe probe(rig);
    for (uint8_t n = 1; n <= 10; ++n)
        ASSERT_EQ(coa_StartGuarding(n, 200, 3), 1);
    rig.Advance(380);
    std::map<uint32_t, int> perTick;
    std::vector<uint32_t> order;
    for (const VTimedFrame& f : probe.frames)
        if ((f.frame.flags & kQbxFlagRemote) && f.frame.id > kCobErrCtlBase &&
            f.frame.id <= kCobErrCtlBase + 10u) {
            ++perTick[f.time];
            order.push_back(f.frame.id - kCobErrCtlBase);
        }
    std::vector<int> counts;
    for (auto& [t, c] : perTick)
        counts.push_back(c);
    EXPECT_EQ(counts, (std::vector<int>{4, 4, 2}));
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    rig.Advance(2000);
    for (uint8_t n = 1; n <= 10; ++n)
        EXPECT_EQ(State(n).status, kNgStatusActive) << int(n);
    EXPECT_TRUE(rig.Of(kCoaEvGuardStatus).empty());
}

TEST_F(Guarding, NmtToAllSetsTheExpectedStateOfEverySlot) {
    VTimedProbe probe(rig);
    ASSERT_EQ(coa_SendNmt(0, kNgCmdStop), 1);
    for (uint8_t n = 1; n <= 127; ++n)
        ASSERT_EQ(State(n).expected, kNgStateStopped) << int(n);
    ASSERT_EQ(coa_SendNmt(0, kNgCmdResetComm), 1);
    EXPECT_EQ(State(100).expected, kNgStatePreOperational);
    ASSERT_EQ(coa_SendNmt(3, kNgCmdStart), 1);
    EXPECT_EQ(State(3).expected, kNgStateOperational);
    EXPECT_EQ(State(4).expected, kNgStatePreOperational);
    std::vector<VTimedFrame> nmt = probe.On(kCobNmt);
    ASSERT_EQ(nmt.size(), 3u);
    EXPECT_EQ(nmt[0].frame.data[0], kNmtStop);
    EXPECT_EQ(nmt[0].frame.data[1], 0);
    EXPECT_EQ(nmt[1].frame.data[0], kNmtResetCommunication);
    EXPECT_EQ(nmt[2].frame.data[0], kNmtStart);
    EXPECT_EQ(nmt[2].frame.data[1], 3);
    EXPECT_EQ(coa_SendNmt(0, 9), 0); // no such command
    ErrorPair e = coa_GetLastError();
    EXPECT_EQ(e.errClass, kErrClassGuard);
    EXPECT_EQ(e.code, kErrNoCommState);
}

TEST_F(Guarding, StopEndsRequestsAndStatus) {
    VSimNode& node = Node(11);
    ASSERT_EQ(coa_StartGuarding(11, 100, 3), 1);
    rig.Advance(500);
    unsigned asked = node.GuardRequests();
    EXPECT_GT(asked, 2u);
    ASSERT_EQ(coa_StopGuarding(11), 1);
    rig.Advance(1000);
    EXPECT_EQ(node.GuardRequests(), asked);
    EXPECT_EQ(State(11).status, kNgStatusNotGuarded);
    EXPECT_EQ(coa_GetGuardState(0, nullptr), 0);
    EXPECT_EQ(coa_GetLastError().errClass, kErrClassCore);
}

TEST_F(Guarding, ForeignFramesOnTheGuardIdentifierAreNoAnswers) {
    VSimNode& node = Node(12);
    node.SetGuardSilent(true);
    ASSERT_EQ(coa_StartGuarding(12, 100, 2), 1);
    VTimedProbe probe(rig);
    // Another master's requests, frames without a state byte and oversized frames do not
    // count as answers; the silent node dies on time.
    for (int i = 0; i < 50; ++i) {
        probe.Send(MakeFrame(kCobErrCtlBase + 12, {}, true));
        probe.Send(MakeFrame(kCobErrCtlBase + 12, {}));
        probe.Send(MakeFrame(kCobErrCtlBase + 12, {0x7F, 0, 0, 0, 0, 0, 0, 0}));
        rig.Advance(10);
    }
    EXPECT_EQ(Statuses(12),
              (std::vector<uint32_t>{kNgStatusMissed, kNgStatusMissed, kNgStatusDead}));
}

} // namespace
