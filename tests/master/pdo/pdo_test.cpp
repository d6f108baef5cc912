// The PDO service and the layer-2 access of the master library against the
// in-process bus: receive PDOs filled from peer frames (never beyond their
// record), transmit PDOs sent and answered on remote frames, requests with
// their waits and timeouts, registration conflicts, and the raw frames of the
// layer-2 queue with its empty and error answers.

#include "master/pdo/pdo.h"
#include "master/services/l2.h"

#include "master/frames/canq.h"
#include "master_rig.h"
#include "sim_node.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zelsim::MakeFrame;

/// A pair as two numbers, to compare and print.
std::pair<uint32_t, uint32_t> Pair(const ErrorPair& e) {
    return {e.errClass, e.code};
}

std::vector<int> gTimedOut;
void TimedOut(int slot) {
    gTimedOut.push_back(slot);
}

class PdoService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        gTimedOut.clear();
        ASSERT_EQ(pdo_Init(TimedOut, 55, 55), 1);
        ASSERT_EQ(l2_Init(nullptr), 1);
    }
    void TearDown() override {
        pdo_Exit();
        l2_Exit();
    }
    /// Lets the bus, the receiver and the service run for `ms`.
    void Run(uint32_t ms) {
        rig.Advance(ms);
        pdo_Receive();
    }
    zelsim::VMasterRig rig;
    zelsim::VSimProbe peer{rig.Bus()};
};

TEST_F(PdoService, ReceivePdoTakesThePeersFrameAndNeverMoreThanItsRecord) {
    uint8_t record[4] = {};
    uint8_t guard[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const int slot = pdo_Register(0x181, kPdoReceive, record, 2);
    ASSERT_GE(slot, 0);
    peer.Send(MakeFrame(0x181, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    Run(5);
    EXPECT_EQ(record[0], 0x11);
    EXPECT_EQ(record[1], 0x22);
    EXPECT_EQ(record[2], 0); // the record is two bytes long
    EXPECT_EQ(guard[0], 0xEE);
    EXPECT_TRUE(IsSuccess(pdo_SlotError(slot)));
}

TEST_F(PdoService, TransmitPdoIsSentAndAnsweredOnARemoteFrame) {
    uint8_t out[3] = {1, 2, 3};
    const int tx = pdo_Register(0x201, kPdoTransmit, out, 3);
    const int onRequest = pdo_Register(0x282, kPdoOnRequest, out, 2);
    ASSERT_GE(tx, 0);
    ASSERT_GE(onRequest, 0);
    ASSERT_EQ(pdo_Send(tx), 1);
    Run(5);
    ASSERT_EQ(peer.On(0x201).size(), 1u);
    EXPECT_EQ(peer.On(0x201)[0].length, 3);
    EXPECT_EQ(peer.On(0x201)[0].data[2], 3);
    // Transmit PDOs take no frames from the bus.
    uint8_t type = 0;
    uint16_t param = 0;
    ASSERT_TRUE(canq_GetFilter(0x201, &type, &param));
    EXPECT_EQ(type, kRxTypeNone);

    peer.Send(MakeFrame(0x282, {}, true));
    Run(5);
    Run(5);
    ASSERT_EQ(peer.On(0x282).size(), 1u); // the answer to the peer's request
    EXPECT_EQ(peer.On(0x282)[0].length, 2);
    EXPECT_EQ(peer.On(0x282)[0].flags & kQbxFlagRemote, 0);

    uint8_t in[1];
    const int rx = pdo_Register(0x183, kPdoReceive, in, 1);
    EXPECT_EQ(pdo_Send(rx), 0);
    EXPECT_EQ(pdo_Error().code, kPdoErrNotTransmit);
}

TEST_F(PdoService, RequestWaitsAndTimesOut) {
    uint8_t in[2] = {};
    const int slot = pdo_Register(0x190, kPdoRequested, in, 2);
    ASSERT_EQ(pdo_Request(slot, 2), 1);
    EXPECT_EQ(pdo_Request(slot, 2), 0);
    EXPECT_EQ(Pair(pdo_Error()), Pair({kErrClassPdoWarning, kPdoErrWaiting}));
    Run(5);
    ASSERT_EQ(peer.On(0x190).size(), 1u);
    EXPECT_NE(peer.On(0x190)[0].flags & kQbxFlagRemote, 0);
    // Answered in time: the wait ends.
    peer.Send(MakeFrame(0x190, {7, 8}));
    Run(5);
    EXPECT_EQ(in[1], 8);
    pdo_Tick();
    pdo_Tick();
    EXPECT_TRUE(gTimedOut.empty());
    // Not answered: two ticks later the notify function hears of it.
    ASSERT_EQ(pdo_Request(slot, 2), 1);
    pdo_Tick();
    EXPECT_TRUE(gTimedOut.empty());
    pdo_Tick();
    EXPECT_EQ(gTimedOut, std::vector<int>{slot});
    EXPECT_EQ(Pair(pdo_SlotError(slot)), Pair({kErrClassPdoWarning, kPdoErrTimeout}));
}

TEST_F(PdoService, RegistrationChecksAndConflicts) {
    uint8_t a[2], b[2];
    const int slot = pdo_Register(0x185, kPdoReceive, a, 2);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(pdo_Register(0x185, kPdoReceive, a, 2), slot);
    EXPECT_EQ(Pair(pdo_Error()), Pair({kErrClassPdoWarning, kPdoErrSameValues}));
    EXPECT_EQ(pdo_Register(0x185, kPdoReceive, b, 2), -1);
    EXPECT_EQ(Pair(pdo_Error()), Pair({kErrClassPdo, kPdoErrOtherValues}));
    EXPECT_EQ(pdo_Register(0x186, kPdoReceive, a, 9), -1);
    EXPECT_EQ(pdo_Register(0, kPdoReceive, a, 1), -1);
    EXPECT_EQ(pdo_Register(1793, kPdoReceive, a, 1), -1);
    EXPECT_EQ(pdo_Register(0x187, 5, a, 1), -1);
    EXPECT_EQ(pdo_Register(0x188, kPdoReceive, nullptr, 1), -1);
    EXPECT_EQ(pdo_Send(kPdoSlots), 0);
    EXPECT_EQ(pdo_Send(-1), 0);
    // An identifier of another module is refused, and the layer-2 one too.
    ASSERT_EQ(l2_Register(0x300), 1);
    EXPECT_EQ(pdo_Register(0x300, kPdoReceive, a, 1), -1);
    EXPECT_EQ(l2_Register(0x185), 0);
    EXPECT_EQ(l2_Unregister(kFilterAll), 0); // never all at once
    ASSERT_EQ(pdo_Unregister(slot), 1);
    uint8_t type = 9;
    canq_GetFilter(0x185, &type, nullptr);
    EXPECT_EQ(type, kRxTypeNone);
}

TEST_F(PdoService, LayerTwoQueueGivesRawFramesEmptyAndErrorAnswers) {
    L2Frame f{};
    EXPECT_EQ(l2_Receive(&f), 0);
    EXPECT_EQ(f.id, kEmptyQueueId);
    EXPECT_EQ(l2_Error().code, kErrRxQueueEmpty);

    canq_SetMode(kRxModeUnregistered);
    peer.Send(MakeFrame(0x555, {9, 8, 7}));
    rig.Advance(5);
    ASSERT_EQ(l2_Receive(&f), 1);
    EXPECT_EQ(f.id, 0x555u);
    EXPECT_EQ(f.length, 3);
    EXPECT_EQ(f.data[2], 7);

    rig.Bus().InjectReceiveError(7);
    rig.Advance(5);
    EXPECT_EQ(l2_Receive(&f), 0);
    EXPECT_EQ(f.id, kErrorFrameBase + 7);
    EXPECT_EQ(l2_Error().code, kErrIdRange);

    L2Frame out{0x321, 0, 2, {0xAB, 0xCD}};
    ASSERT_EQ(l2_Send(&out), 1);
    rig.Advance(5);
    ASSERT_EQ(peer.On(0x321).size(), 1u);
    EXPECT_EQ(peer.On(0x321)[0].data[1], 0xCD);
}

} // namespace
