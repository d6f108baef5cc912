// The node monitor of the master library against the in-process bus: a peer
// that answers the monitor's remote frames keeps its slot quiet, a silent one
// is reported once after its period and again when it is back, the three
// slots run on their own periods, short periods are raised, bad starts are
// refused without touching the filter, and stop and exit clear the filter.

#include "master/monitor/mon.h"
#include "master/services/l2.h"

#include "master/frames/canq.h"
#include "master_rig.h"
#include "sim_node.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using zelsim::MakeFrame;

constexpr uint32_t kTimerMs = 55;

std::pair<uint32_t, uint32_t> Pair(const ErrorPair& e) {
    return {e.errClass, e.code};
}

/// A callback as slot and event number, to compare and print.
using Report = std::pair<int, int>;
Report Heard(int slot, MonEvent event) {
    return {slot, static_cast<int>(event)};
}

std::vector<Report> gReports;
void Record(int slot, MonEvent event) {
    gReports.push_back(Heard(slot, event));
}

uint8_t FilterType(uint32_t id) {
    uint8_t type = 0xFF;
    canq_GetFilter(id, &type, nullptr);
    return type;
}

class MonitorService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        gReports.clear();
        // The peer answers a remote frame on an identifier it serves with a frame of length 0.
        peer.onFrame = [this](const QbxFrame& f) {
            if ((f.flags & kQbxFlagRemote) && answering.count(f.id))
                peer.Send(MakeFrame(f.id, {}, answerRemote));
        };
        ASSERT_EQ(mon_Init(Record, kTimerMs), 1);
        ASSERT_EQ(l2_Init(nullptr), 1);
    }
    void TearDown() override {
        mon_Exit();
        l2_Exit();
    }
    /// One timer period: the bus and the receiver run, then the monitor's tick.
    void Periods(int count) {
        for (int i = 0; i < count; ++i) {
            rig.Advance(kTimerMs);
            mon_Receive();
            mon_Tick();
        }
    }
    /// Remote frames the monitor sent on `id`.
    size_t Requests(uint32_t id) const { return peer.On(id).size(); }

    zelsim::VMasterRig rig;
    zelsim::VSimProbe peer{rig.Bus()};
    std::set<uint32_t> answering;
    bool answerRemote = false;
};

TEST_F(MonitorService, AnswersKeepASlotQuiet) {
    answering = {0x181};
    ASSERT_EQ(mon_Start(1, 0x181, 2 * kTimerMs), 1);
    EXPECT_TRUE(IsSuccess(mon_Error()));
    Periods(10);
    EXPECT_EQ(gReports, std::vector<Report>{Heard(1, MonEvent::Answered)});
    EXPECT_EQ(Requests(0x181), 6u); // at the start and after every second period
    for (const QbxFrame& f : peer.On(0x181)) {
        EXPECT_NE(f.flags & kQbxFlagRemote, 0);
        EXPECT_EQ(f.length, 0);
    }
    EXPECT_TRUE(IsSuccess(mon_SlotError(1)));
}

TEST_F(MonitorService, ASilentNodeIsReportedOnceAfterItsPeriodAndAgainWhenBack) {
    ASSERT_EQ(mon_Start(2, 0x282, 2 * kTimerMs), 1);
    Periods(1);
    EXPECT_TRUE(gReports.empty());
    Periods(1);
    EXPECT_EQ(gReports, std::vector<Report>{Heard(2, MonEvent::Missing)});
    EXPECT_EQ(Pair(mon_SlotError(2)), Pair({kErrClassMonitorWarning, kMonWarnNoAnswer}));
    Periods(6);
    EXPECT_EQ(gReports.size(), 1u); // reported once, however long it stays silent

    answering = {0x282};
    Periods(2); // the next request goes out at the end of these
    EXPECT_EQ(gReports.size(), 1u);
    Periods(1);
    EXPECT_EQ(gReports,
              (std::vector<Report>{Heard(2, MonEvent::Missing), Heard(2, MonEvent::Back)}));
    EXPECT_TRUE(IsSuccess(mon_SlotError(2)));
    Periods(6);
    EXPECT_EQ(gReports.size(), 2u);
}

TEST_F(MonitorService, ARemoteFrameOnTheIdentifierIsNoAnswer) {
    answering = {0x181};
    answerRemote = true; // another station asking as well
    ASSERT_EQ(mon_Start(1, 0x181, kTimerMs), 1);
    Periods(1);
    EXPECT_EQ(gReports, std::vector<Report>{Heard(1, MonEvent::Missing)});
}

TEST_F(MonitorService, ThreeSlotsRunOnTheirOwnPeriods) {
    answering = {0x181, 0x183};
    ASSERT_EQ(mon_Start(1, 0x181, kTimerMs), 1);
    ASSERT_EQ(mon_Start(2, 0x182, 3 * kTimerMs), 1);
    ASSERT_EQ(mon_Start(3, 0x183, 2 * kTimerMs), 1);
    Periods(2);
    EXPECT_EQ(gReports,
              (std::vector<Report>{Heard(1, MonEvent::Answered), Heard(3, MonEvent::Answered)}));
    Periods(1);
    EXPECT_EQ(gReports.back(), Heard(2, MonEvent::Missing));
    Periods(6);
    EXPECT_EQ(gReports.size(), 3u);
    EXPECT_EQ(Requests(0x181), 10u);
    EXPECT_EQ(Requests(0x182), 4u);
    EXPECT_EQ(Requests(0x183), 5u);
    EXPECT_TRUE(IsSuccess(mon_SlotError(1)));
    EXPECT_EQ(mon_SlotError(2).code, kMonWarnNoAnswer);
    EXPECT_TRUE(IsSuccess(mon_SlotError(3)));
}

TEST_F(MonitorService, PeriodsAreRaisedToTheLeastAndCountedInWholeTimerPeriods) {
    struct Case {
        uint32_t periodMs;
        ErrorPair started;
        size_t requestsInSixPeriods;
    };
    const Case cases[] = {
        {0, {kErrClassMonitorWarning, kMonWarnPeriodRaised}, 7},
        {54, {kErrClassMonitorWarning, kMonWarnPeriodRaised}, 7},
        {55, kErrorPairOk, 7},
        {56, kErrorPairOk, 4},
        {165, kErrorPairOk, 3},
    };
    uint32_t id = 0x190;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.periodMs);
        ++id;
        answering = {id};
        ASSERT_EQ(mon_Start(1, id, c.periodMs), 1);
        EXPECT_EQ(Pair(mon_Error()), Pair(c.started));
        Periods(6);
        EXPECT_EQ(Requests(id), c.requestsInSixPeriods);
        ASSERT_EQ(mon_Stop(1), 1);
    }
}

TEST_F(MonitorService, BadStartsAreRefusedAndLeaveTheFilterAsItWas) {
    ASSERT_EQ(mon_Start(1, 0x181, 100), 1);
    ASSERT_EQ(l2_Register(0x300), 1);
    struct Case {
        const char* what;
        int slot;
        uint32_t id;
        uint32_t code;
    };
    const Case cases[] = {
        {"slot 0", 0, 0x185, kMonErrBadSlot},
        {"slot 4", 4, 0x185, kMonErrBadSlot},
        {"negative slot", -1, 0x185, kMonErrBadSlot},
        {"identifier 0", 2, 0, kMonErrBadId},
        {"identifier 2048", 2, 2048, kMonErrBadId},
        {"identifier far out", 2, 0xFFFFFFFF, kMonErrBadId},
        {"monitored in slot 1", 2, 0x181, kMonErrDuplicate},
        {"held by layer 2", 2, 0x300, kMonErrFilterConflict},
        {"slot in use", 1, 0x185, kMonErrSlotBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t before = FilterType(c.id);
        EXPECT_EQ(mon_Start(c.slot, c.id, 100), 0);
        EXPECT_EQ(Pair(mon_Error()), Pair({kErrClassMonitor, c.code}));
        EXPECT_EQ(FilterType(c.id), before);
    }
    EXPECT_EQ(FilterType(0x181), kRxTypeMonitor);
    EXPECT_EQ(FilterType(0x300), kRxTypeLayer2);
    EXPECT_EQ(Pair(mon_SlotError(4)), Pair({kErrClassMonitor, kMonErrBadSlot}));
    EXPECT_EQ(mon_Stop(0), 0);
    EXPECT_EQ(mon_Error().code, kMonErrBadSlot);
    // The refused starts sent nothing.
    EXPECT_EQ(Requests(0x185), 0u);
    EXPECT_EQ(Requests(0x300), 0u);
}

TEST_F(MonitorService, StopAndExitClearTheFilterAndTheQueue) {
    answering = {0x181, 0x182};
    ASSERT_EQ(mon_Start(1, 0x181, 100), 1);
    ASSERT_EQ(mon_Start(3, 0x182, 100), 1);
    EXPECT_EQ(FilterType(0x181), kRxTypeMonitor);
    ASSERT_EQ(mon_Stop(1), 1);
    EXPECT_EQ(FilterType(0x181), kRxTypeNone);
    EXPECT_EQ(mon_Stop(1), 0);
    EXPECT_EQ(Pair(mon_Error()), Pair({kErrClassMonitorWarning, kMonWarnNotStarted}));
    // Slot 1 and its identifier are free again.
    ASSERT_EQ(mon_Start(2, 0x181, 100), 1);

    rig.Advance(kTimerMs); // answers wait in queue 4
    ASSERT_EQ(mon_Exit(), 1);
    EXPECT_EQ(FilterType(0x181), kRxTypeNone);
    EXPECT_EQ(FilterType(0x182), kRxTypeNone);
    EXPECT_EQ(mon_Start(1, 0x181, 100), 0);
    EXPECT_EQ(Pair(mon_Error()), Pair({kErrClassLibrary, kErrNoQueue}));
    EXPECT_EQ(mon_Receive(), 0);

    ASSERT_EQ(mon_Init(Record, kTimerMs), 1);
    EXPECT_EQ(mon_Receive(), 0); // nothing of the old slots is left
    EXPECT_TRUE(gReports.empty());
    EXPECT_EQ(mon_Init(Record, 0), 0);
    EXPECT_EQ(Pair(mon_Error()), Pair({kErrClassMonitor, kMonErrTimerPeriod}));
}

} // namespace
