// The frame sender over the SocketCAN back end with a stand-in socket whose
// transmit queue holds 10 frames and then refuses with ENOBUFS, as SocketCAN
// does: a burst larger than the queue is held and goes out, in order, as the
// queue drains; nothing is dropped and no refusal counts as an error.

#include "libs/qbxdrv/qbx_backend.h"
#include "libs/qbxdrv/qbx_socketcan.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/frames/canq.h"
#include "master/frames/cq.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr unsigned kQueueFrames = 10;

/// A socket pair: the driver writes one end, the test reads the other as the bus would take
/// the frames; the transmit queue counts the frames not taken yet.
class StandInSocket : public ::testing::Test {
protected:
    int fds[2] = {-1, -1};
    unsigned queued = 0;
    unsigned refusals = 0;
    int32_t handle = 0;

    void SetUp() override {
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK, 0, fds), 0);
        const int driverEnd = fds[0];
        qbx::SetBackendOpenerForTesting(
            [this, driverEnd](const qbx::VInterfaceSpec&, uint32_t& error) {
                error = kQbxOk;
                return qbx::SocketCanOverDescriptor(
                    driverEnd, "standin", [this](int fd, const void* data, size_t size) -> ssize_t {
                        if (queued >= kQueueFrames) {
                            ++refusals;
                            errno = ENOBUFS;
                            return -1;
                        }
                        ++queued;
                        return ::send(fd, data, size, MSG_DONTWAIT);
                    });
            });
        char block[kQbxInterfaceTextSize] = "socketcan:standin";
        ASSERT_TRUE(qbxSetInterface(block, "test", 0));
        ASSERT_TRUE(qbxBoardInit());
        handle = qbxLock();
        ASSERT_NE(handle, 0);
        ASSERT_TRUE(qbxMeasureInit(handle, 250000));
        ASSERT_TRUE(qbxMeasureStart(handle));
        canq_Init();
        canq_SetHandle(handle);
    }
    void TearDown() override {
        qbxUnlock(handle);
        qbxShutDown(); // closes the driver's end
        qbx::SetBackendOpenerForTesting({});
        ::close(fds[1]);
    }

    /// Takes every frame the bus end holds; their first data bytes.
    std::vector<int> Drain() {
        std::vector<int> firsts;
        can_frame f;
        while (::recv(fds[1], &f, sizeof f, MSG_DONTWAIT) == static_cast<ssize_t>(sizeof f)) {
            firsts.push_back(f.data[0]);
            --queued;
        }
        return firsts;
    }
};

TEST_F(StandInSocket, ABurstBeyondTheTransmitQueueIsHeldAndSentInOrderAsItDrains) {
    constexpr int kBurst = 40;
    for (int i = 0; i < kBurst; ++i) {
        CanMsg m{};
        m.id = 0x605;
        m.length = 8;
        m.data[0] = static_cast<uint8_t>(i);
        EXPECT_EQ(canq_Send(&m), 0) << "frame " << i << " was dropped";
    }
    EXPECT_GT(refusals, 0u);
    std::vector<int> onTheBus = Drain();
    EXPECT_EQ(onTheBus.size(), kQueueFrames);
    // Each later send (a receive pass, as the pump makes them) moves the held frames on.
    for (int pass = 0; pass < 20 && onTheBus.size() < static_cast<size_t>(kBurst); ++pass) {
        canq_Receive();
        for (int first : Drain())
            onTheBus.push_back(first);
    }
    ASSERT_EQ(onTheBus.size(), static_cast<size_t>(kBurst));
    for (int i = 0; i < kBurst; ++i)
        EXPECT_EQ(onTheBus[static_cast<size_t>(i)], i);
    EXPECT_EQ(canq_OverflowCount(), 0u);
    EXPECT_EQ(cq_Count(cq_Queue(kLayer2Queue)), 0u) << "a refusal became an error frame";
}

TEST_F(StandInSocket, TheDriverAnswersAFullQueueWithBusyAndTheWaitSeesAFrame) {
    QbxFrame f{};
    f.id = 0x100;
    f.length = 1;
    for (unsigned i = 0; i < kQueueFrames; ++i)
        ASSERT_TRUE(qbxSendMessage(handle, &f));
    EXPECT_FALSE(qbxSendMessage(handle, &f));
    EXPECT_EQ(qbxError(handle), kQbxErrBusy);
    Drain();
    EXPECT_TRUE(qbxSendMessage(handle, &f));
    // Nothing to read: the wait times out; a frame from the bus end ends it at once.
    EXPECT_EQ(qbxWaitForMessage(handle, 1), 0);
    can_frame in{};
    in.can_id = 0x181;
    in.can_dlc = 2;
    ASSERT_EQ(::send(fds[1], &in, sizeof in, 0), static_cast<ssize_t>(sizeof in));
    EXPECT_EQ(qbxWaitForMessage(handle, 1000), 1);
    QbxFrame got{};
    ASSERT_TRUE(qbxGetMessage(handle, &got));
    EXPECT_EQ(got.id, 0x181u);
}

} // namespace
