// The virtual bus between two processes: frames travel both ways, frames at
// another bit rate, of another size or magic are not heard, and nothing is
// sent anywhere but the loopback interface.

#include "libs/qbxdrv/qbx_virtual.h"
#include "libs/qbxdrv/qbxdrv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Bus 14 at a bit rate of this test run's own: other programs on the same bus
// at another rate cannot disturb the test, nor the test them.
constexpr int kBus = 14;
constexpr uint32_t kEchoRequest = 0x100;
constexpr uint32_t kEchoAnswer = 0x101;
constexpr uint32_t kStop = 0x1FF;

uint32_t TestRate() {
    static uint32_t rate = 100001 + 2 * (std::random_device{}() % 400000);
    return rate;
}

int32_t OpenChannel(uint32_t rate) {
    char block[kQbxInterfaceTextSize] = {};
    std::snprintf(block, sizeof block, "virtual:%d", kBus);
    qbxSetInterface(block, "test", 0x2000);
    if (!qbxBoardInit())
        return 0;
    int32_t h = qbxLock();
    if (!h || !qbxMeasureInit(h, rate) || !qbxMeasureStart(h))
        return 0;
    return h;
}

/// The echo process: answers every request with the same data on the next identifier.
[[noreturn]] void EchoProcess(uint32_t rate) {
    int32_t h = OpenChannel(rate);
    if (!h)
        _exit(2);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        QbxFrame f{};
        if (!qbxGetMessage(h, &f)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if (f.id == kStop)
            _exit(0);
        if (f.id == kEchoRequest) {
            f.id = kEchoAnswer;
            qbxSendMessage(h, &f);
        }
    }
    _exit(3);
}

/// Waits up to `ms` for a frame on `id`.
bool WaitFor(int32_t h, uint32_t id, QbxFrame& out, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (qbxGetMessage(h, &out)) {
            if (out.id == id)
                return true;
            continue;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

/// Sends a raw datagram to the bus the way another tool on this machine would.
void SendRaw(const uint8_t* data, size_t size) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    in_addr lo{};
    ::inet_pton(AF_INET, qbx::kVirtualInterface, &lo);
    unsigned char ttl = 0, loop = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(qbx::kVirtualBasePort + kBus);
    ::inet_pton(AF_INET, qbx::kVirtualGroup, &to.sin_addr);
    ASSERT_EQ(::sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              ssize_t(size));
    ::close(fd);
}

class VirtualBus : public ::testing::Test {
protected:
    pid_t child = -1;
    int32_t h = 0;

    void SetUp() override {
        TestRate(); // chosen before the fork, so both processes use it
        // A channel opened before the fork: the two sides must still get distinct sender ids.
        qbxTestDriver("virtual:14", "test", 0, nullptr);
        child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            EchoProcess(TestRate());
        h = OpenChannel(TestRate());
        ASSERT_NE(h, 0) << "error " << qbxError(0);
        // until the echo process listens
        QbxFrame ping{};
        ping.id = kEchoRequest;
        ping.length = 1;
        QbxFrame got{};
        bool up = false;
        for (int i = 0; i < 100 && !up; ++i) {
            qbxSendMessage(h, &ping);
            up = WaitFor(h, kEchoAnswer, got, 50);
        }
        ASSERT_TRUE(up) << "echo process does not answer";
        while (qbxGetMessage(h, &got)) {
        }
    }

    void TearDown() override {
        if (child > 0) {
            QbxFrame stop{};
            stop.id = kStop;
            if (h)
                qbxSendMessage(h, &stop);
            int status = 0;
            for (int i = 0; i < 200; ++i) {
                if (::waitpid(child, &status, WNOHANG) == child) {
                    child = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (child > 0) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
            }
        }
        qbxShutDown();
    }
};

TEST_F(VirtualBus, FramesTravelBetweenProcessesInOrder) {
    for (uint8_t i = 0; i < 50; ++i) {
        QbxFrame f{};
        f.id = kEchoRequest;
        f.length = 8;
        for (uint8_t k = 0; k < 8; ++k)
            f.data[k] = static_cast<uint8_t>(i + k);
        ASSERT_NE(qbxSendMessage(h, &f), 0);
        QbxFrame got{};
        ASSERT_TRUE(WaitFor(h, kEchoAnswer, got, 2000)) << int(i);
        EXPECT_EQ(got.length, 8);
        EXPECT_EQ(std::memcmp(got.data, f.data, 8), 0);
    }
}

TEST_F(VirtualBus, NodesAtAnotherBitRateAreNotHeard) {
    QbxFrame f{};
    f.id = kEchoRequest;
    f.length = 2;
    uint8_t d[qbx::kVirtualDatagramSize];
    qbx::EncodeDatagram(f, 0x1234567, TestRate() + 1, d);
    SendRaw(d, sizeof d);
    QbxFrame got{};
    EXPECT_FALSE(WaitFor(h, kEchoAnswer, got, 300)); // the echo process did not hear it
    qbx::EncodeDatagram(f, 0x1234567, TestRate(), d);
    SendRaw(d, sizeof d);
    EXPECT_TRUE(WaitFor(h, kEchoAnswer, got, 2000)); // at the same rate it does
}

TEST_F(VirtualBus, OtherSizesAndMagicsAreDropped) {
    QbxFrame f{};
    f.id = 0x155;
    f.length = 1;
    uint8_t d[qbx::kVirtualDatagramSize + 4] = {};
    qbx::EncodeDatagram(f, 0x7654321, TestRate(), d);
    SendRaw(d, qbx::kVirtualDatagramSize + 4); // longer
    SendRaw(d, qbx::kVirtualDatagramSize - 1); // shorter
    d[3] ^= 0xFF;
    SendRaw(d, qbx::kVirtualDatagramSize); // other magic
    d[3] ^= 0xFF;
    f.id = 0x156;
    qbx::EncodeDatagram(f, 0x7654321, TestRate(), d);
    SendRaw(d, qbx::kVirtualDatagramSize); // the good one
    QbxFrame got{};
    ASSERT_TRUE(WaitFor(h, 0x156, got, 2000));
    // nothing else arrived before it: the receiver skips to it only past dropped datagrams
    EXPECT_FALSE(qbxGetMessage(h, &got));
}

TEST_F(VirtualBus, OwnFramesAreNotReceived) {
    QbxFrame f{};
    f.id = 0x222;
    f.length = 1;
    ASSERT_NE(qbxSendMessage(h, &f), 0);
    QbxFrame got{};
    EXPECT_FALSE(WaitFor(h, 0x222, got, 200));
}

} // namespace
