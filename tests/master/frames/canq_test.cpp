// Frame queues, identifier filter, frame receiver and sender.

#include "include/canopen/canopen_defs.h"
#include "master/frames/canq.h"
#include "master/frames/cq.h"
#include "master/coa/nodemast.h"
#include "master_rig.h"

#include <gtest/gtest.h>

using namespace zelsim;

namespace {

constexpr uint32_t kRate = 250000;

CanMsg Msg(uint32_t id, uint16_t param, uint8_t first = 0) {
    CanMsg m{};
    m.id = id;
    m.length = 8;
    m.param = param;
    m.data[0] = first;
    return m;
}

TEST(CanQueue, CreateChecksIndexAndSize) {
    EXPECT_NE(cq_Create(255, 18, 0, nullptr), nullptr);
    EXPECT_NE(cq_Create(255, 18, 5, nullptr), nullptr);
    EXPECT_EQ(cq_Create(256, 18, 1, nullptr), nullptr);
    EXPECT_EQ(cq_Create(255, 19, 1, nullptr), nullptr); // 4845 bytes do not fit
    EXPECT_EQ(cq_Create(10, 18, 6, nullptr), nullptr);
    EXPECT_EQ(cq_Create(10, 18, -1, nullptr), nullptr);
    CqQueue stranger{};
    EXPECT_EQ(cq_Clear(&stranger), 0);
    CanMsg m = Msg(1, 0);
    EXPECT_EQ(cq_Put(&stranger, &m), kCqUnknown);
    EXPECT_EQ(cq_Get(nullptr, &m), kCqUnknown);
    EXPECT_EQ(cq_Count(nullptr), 0u);
}

TEST(CanQueue, FullQueueRefusesAndKeepsItsOrder) {
    CqQueue* q = cq_Create(255, 18, 2, nullptr);
    for (unsigned i = 0; i < 255; ++i) {
        CanMsg m = Msg(i, 0);
        ASSERT_EQ(cq_Put(q, &m), kCqOk);
    }
    CanMsg extra = Msg(999, 0);
    EXPECT_EQ(cq_Put(q, &extra), kCqFull);
    EXPECT_EQ(cq_Count(q), 255u);
    EXPECT_EQ(cq_FreeCount(q), 0u);
    CanMsg out{};
    for (unsigned i = 0; i < 255; ++i) {
        ASSERT_EQ(cq_Get(q, &out), kCqOk);
        EXPECT_EQ(out.id, i);
    }
    EXPECT_EQ(cq_Get(q, &out), kCqEmpty);
    // wraps around the ring
    for (unsigned round = 0; round < 3; ++round)
        for (unsigned i = 0; i < 200; ++i) {
            CanMsg m = Msg(i, 0);
            ASSERT_EQ(cq_Put(q, &m), kCqOk);
            ASSERT_EQ(cq_Get(q, &out), kCqOk);
            ASSERT_EQ(out.id, i);
        }
}

uint16_t gNotified = 0;
unsigned gNotifyCount = 0;

TEST(CanQueue, NotifyGetsTheParameterAfterEveryPut) {
    gNotifyCount = 0;
    CqQueue* q = cq_Create(4, 18, 4, [](uint16_t p) {
        gNotified = p;
        ++gNotifyCount;
    });
    CanMsg m = Msg(0x100, 42);
    cq_Put(q, &m);
    EXPECT_EQ(gNotified, 42);
    for (int i = 0; i < 5; ++i)
        cq_Put(q, &m);
    EXPECT_EQ(gNotifyCount, 4u); // no notify for refused puts
}

TEST(CanFilter, RegistersChecksConflictsAndRange) {
    canq_Init();
    EXPECT_EQ(canq_SetFilter(0x581, kRxTypeSdo, 5), kFilterOk);
    EXPECT_EQ(canq_SetFilter(0x581, kRxTypeSdo, 5), kFilterOk);
    EXPECT_EQ(canq_SetFilter(0x581, kRxTypeSdo, 6), kFilterConflict);
    EXPECT_EQ(canq_SetFilter(0x581, kRxTypeGuard, 5), kFilterConflict);
    EXPECT_EQ(canq_SetFilter(2048, kRxTypeSdo, 1), kFilterRange);
    EXPECT_EQ(canq_SetFilter(0xFFFFFFFF, kRxTypeSdo, 1), kFilterRange);
    EXPECT_EQ(canq_ClearFilter(0x581, kRxTypeGuard), kFilterConflict);
    EXPECT_EQ(canq_ClearFilter(4000, kRxTypeSdo), kFilterRange);
    EXPECT_EQ(canq_SetFilter(0x701, kRxTypeGuard, 1), kFilterOk);
    EXPECT_EQ(canq_ClearFilter(kFilterAll, kRxTypeSdo), kFilterOk);
    uint8_t type = 9;
    canq_GetFilter(0x581, &type, nullptr);
    EXPECT_EQ(type, kRxTypeNone);
    canq_GetFilter(0x701, &type, nullptr);
    EXPECT_EQ(type, kRxTypeGuard);
    EXPECT_EQ(canq_ClearFilter(kFilterAll, kRxTypeNone), kFilterOk);
    canq_GetFilter(0x701, &type, nullptr);
    EXPECT_EQ(type, kRxTypeNone);
    EXPECT_FALSE(canq_GetFilter(2048, &type, nullptr));
}

/// Receiver and sender over the in-process bus.
class CanTraffic : public ::testing::Test {
protected:
    VMasterRig rig;
    VSimProbe probe{rig.Bus(), kRate};
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }
    unsigned Held(int queue) { return cq_Count(cq_Queue(queue)); }
    void Put(const QbxFrame& f) {
        probe.Send(f, kRate);
        canq_Receive();
    }
};

TEST_F(CanTraffic, LengthTestOfTheReceiveType) {
    ASSERT_EQ(canq_SetFilter(0x701, kRxTypeGuard, 1), kFilterOk);
    Put(MakeFrame(0x701, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Held(kRxTypeGuard), 0u);
    Put(MakeFrame(0x701, {0x7F}));
    EXPECT_EQ(Held(kRxTypeGuard), 1u);
    CanMsg m{};
    cq_Get(cq_Queue(kRxTypeGuard), &m);
    EXPECT_EQ(m.param, 1);
    EXPECT_EQ(m.data[0], 0x7F);
    ASSERT_EQ(canq_SetFilter(0x190, kRxTypeMonitor, 3), kFilterOk);
    Put(MakeFrame(0x190, {1}));
    Put(MakeFrame(0x190, {}));
    EXPECT_EQ(Held(kRxTypeMonitor), 1u);
}

TEST_F(CanTraffic, ReceiveModesFeedTheLayer2Queue) {
    ASSERT_EQ(canq_SetFilter(0x701, kRxTypeGuard, 1), kFilterOk);
    canq_SetMode(kRxModeUnregistered);
    Put(MakeFrame(0x123, {1}));
    Put(MakeFrame(0x701, {1}));
    EXPECT_EQ(Held(kLayer2Queue), 1u);
    cq_Clear(cq_Queue(kLayer2Queue));
    cq_Create(255, 18, kLayer2Queue, nullptr);
    canq_SetMode(kRxModeAll);
    Put(MakeFrame(0x701, {1}));
    Put(MakeFrame(0x124, {1}));
    EXPECT_EQ(Held(kLayer2Queue), 2u);
    EXPECT_EQ(Held(kRxTypeGuard), 2u); // its own queue as well
}

TEST_F(CanTraffic, ExtendedFramesNeverIndexTheFilter) {
    canq_SetMode(kRxModeUnregistered);
    QbxFrame f = MakeFrame(0x1FFFF801, {1, 2});
    f.flags = kQbxFlag29Bit;
    Put(f);
    f.id = 0x801; // would read like an error frame of the layer-2 queue
    Put(f);
    for (int q = 0; q < kCqQueueCount; ++q)
        EXPECT_EQ(Held(q), 0u) << q;
}

TEST_F(CanTraffic, RefusedSendGoesOutLaterInOrder) {
    rig.Bus().RefuseSends(1, kQbxErrEmpty);
    CanMsg a = Msg(0x201, 0, 0xA), b = Msg(0x202, 0, 0xB);
    EXPECT_EQ(canq_Send(&a), 0); // kept, no failure
    EXPECT_TRUE(probe.Frames().empty());
    EXPECT_EQ(Held(kSendQueue), 1u);
    EXPECT_EQ(canq_Send(&b), 0); // the waiting frame goes first
    ASSERT_EQ(probe.Frames().size(), 2u);
    EXPECT_EQ(probe.Frames()[0].id, 0x201u);
    EXPECT_EQ(probe.Frames()[1].id, 0x202u);
    rig.Bus().RefuseSends(1, kQbxErrEmpty);
    canq_Send(&a);
    canq_Receive(); // a receive call sends what waits as well
    EXPECT_EQ(probe.Frames().size(), 3u);
    EXPECT_EQ(Held(kSendQueue), 0u);
}

TEST_F(CanTraffic, BusyDriverKeepsTheOrderOfWaitingFrames) {
    rig.Bus().RefuseSends(1, kQbxErrBusy);
    for (uint32_t id = 0x301; id <= 0x305; ++id) {
        CanMsg m = Msg(id, 0);
        canq_Send(&m);
    }
    rig.Bus().RefuseSends(1, kQbxErrBusy); // the first retry fails again
    canq_Send(nullptr);
    canq_Send(nullptr);
    ASSERT_EQ(probe.Frames().size(), 5u);
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(probe.Frames()[i].id, 0x301 + i);
}

TEST_F(CanTraffic, DriverErrorsBecomeErrorFrames) {
    rig.Bus().RefuseSends(1, kQbxErrBusError);
    CanMsg m = Msg(0x201, 0);
    canq_Send(&m);
    CanMsg e{};
    ASSERT_EQ(cq_Get(cq_Queue(kLayer2Queue), &e), kCqOk);
    EXPECT_EQ(e.id, kErrorFrameBase + kQbxErrBusError);
    rig.Bus().InjectReceiveError(kQbxErrRxOverflow);
    canq_Receive();
    ASSERT_EQ(cq_Get(cq_Queue(kLayer2Queue), &e), kCqOk);
    EXPECT_EQ(e.id, kErrorFrameBase + kQbxErrRxOverflow);
}

TEST_F(CanTraffic, OneReceiveCallTakesABoundedNumberOfFrames) {
    rig.Bus().SetReceiveCapacity(20000);
    ASSERT_EQ(canq_SetFilter(0x181, kRxTypePdo, 1), kFilterOk);
    for (int i = 0; i < 10000; ++i)
        probe.Send(MakeFrame(0x181, {1, 2}), kRate);
    canq_Receive();
    EXPECT_EQ(Held(kRxTypePdo), 255u);
    EXPECT_EQ(canq_OverflowCount(), kMaxFramesPerReceive - 255);
    canq_Receive();
    EXPECT_EQ(canq_OverflowCount(), 2 * kMaxFramesPerReceive - 255);
}

TEST_F(CanTraffic, FramesToTheOwnSdoIdentifiersAreDeliveredLocally) {
    ASSERT_EQ(canq_SetFilter(0x67F, kRxTypeSdo, 9), kFilterOk);
    cq_Create(255, 18, kRxTypeSdo, nullptr);
    CanMsg m = Msg(0x67F, 0, 0x40);
    canq_Send(&m);
    EXPECT_EQ(Held(kRxTypeSdo), 1u);
    EXPECT_EQ(probe.Frames().size(), 1u); // and it goes on the bus too
}

} // namespace
