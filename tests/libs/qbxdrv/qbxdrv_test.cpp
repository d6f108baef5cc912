// The driver-access library: interface texts, channel lock and errors, the
// in-process bus, SocketCAN frame conversion and the virtual bus wire format.

#include "libs/qbxdrv/qbx_backend.h"
#include "libs/qbxdrv/qbx_local.h"
#include "libs/qbxdrv/qbx_socketcan.h"
#include "libs/qbxdrv/qbx_virtual.h"
#include "libs/qbxdrv/qbxdrv.h"

#include <gtest/gtest.h>

#include <linux/can/error.h>

#include <cstring>
#include <string>

namespace {

using qbx::VInterfaceSpec;
using Kind = VInterfaceSpec::Kind;

struct ParseCase {
    const char* text;
    Kind kind;
    const char* ifName;
    int bus;
};

class InterfaceText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(InterfaceText, IsParsed) {
    const ParseCase& c = GetParam();
    VInterfaceSpec s = qbx::ParseInterface(c.text);
    EXPECT_EQ(s.kind, c.kind) << c.text;
    if (c.kind == Kind::SocketCan) {
        EXPECT_EQ(s.ifName, c.ifName);
    }
    if (c.kind == Kind::Virtual || c.kind == Kind::InProcess) {
        EXPECT_EQ(s.bus, c.bus);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, InterfaceText,
    ::testing::Values(ParseCase{"", Kind::Virtual, "", 0}, ParseCase{"  ", Kind::Virtual, "", 0},
                      ParseCase{"virtual:0", Kind::Virtual, "", 0},
                      ParseCase{"virtual:15", Kind::Virtual, "", 15},
                      ParseCase{" virtual:7\r\n", Kind::Virtual, "", 7},
                      ParseCase{"virtual:16", Kind::None, "", 0},
                      ParseCase{"virtual:-1", Kind::None, "", 0},
                      ParseCase{"virtual:", Kind::None, "", 0},
                      ParseCase{"virtual:1x", Kind::None, "", 0},
                      ParseCase{"socketcan:can0", Kind::SocketCan, "can0", 0},
                      ParseCase{"socketcan:vcan12", Kind::SocketCan, "vcan12", 0},
                      ParseCase{"socketcan:", Kind::None, "", 0},
                      ParseCase{"socketcan:averyveryverylongname", Kind::None, "", 0},
                      ParseCase{"inproc:3", Kind::InProcess, "", 3},
                      ParseCase{"C:\\drivers\\can.dll", Kind::None, "", 0}));

/// Opens the driver on an in-process bus, as the master does.
class Driver : public ::testing::Test {
protected:
    qbx::VLocalBus& bus = qbx::VLocalBus::Get(2);
    void SetUp() override {
        bus.Reset();
        char block[kQbxInterfaceTextSize] = "inproc:2";
        qbxSetInterface(block, "test", 0x2000);
        ASSERT_NE(qbxBoardInit(), 0);
    }
    void TearDown() override {
        qbxShutDown();
        bus.Reset();
    }
};

/// Records what it hears at one bit rate.
struct Station : qbx::VLocalStation {
    uint32_t rate;
    std::vector<QbxFrame> heard;
    explicit Station(uint32_t r) : rate(r) {}
    void OnFrame(const QbxFrame& f) override { heard.push_back(f); }
    uint32_t BitRate() const override { return rate; }
};

QbxFrame Frame(uint32_t id, uint8_t b0 = 0, uint16_t len = 1) {
    QbxFrame f{};
    f.id = id;
    f.length = len;
    f.data[0] = b0;
    return f;
}

TEST_F(Driver, LockIsExclusive) {
    int32_t h = qbxLock();
    ASSERT_NE(h, 0);
    EXPECT_EQ(qbxLock(), 0);
    EXPECT_EQ(qbxError(0), kQbxErrLocked);
    EXPECT_EQ(qbxUnlock(h + 1), 0);
    EXPECT_EQ(qbxError(h), kQbxErrBadHandle);
    EXPECT_NE(qbxUnlock(h), 0);
    int32_t h2 = qbxLock();
    EXPECT_NE(h2, 0);
    QbxFrame f = Frame(1);
    EXPECT_EQ(qbxSendMessage(h, &f), 0); // the old handle is no longer the channel
    EXPECT_EQ(qbxError(h2), kQbxErrBadHandle);
}

TEST_F(Driver, BusyAndEmptyAreTheCodesOneAndTwo) {
    int32_t h = qbxLock();
    QbxFrame f = Frame(0x123);
    EXPECT_EQ(qbxSendMessage(h, &f), 0); // not started
    EXPECT_EQ(qbxError(h), kQbxErrNotStarted);
    EXPECT_EQ(qbxGetMessage(h, &f), 0);
    EXPECT_EQ(qbxError(h), kQbxErrEmpty);
    EXPECT_EQ(qbxMeasureStart(h), 0); // no bit rate yet
    ASSERT_NE(qbxMeasureInit(h, 250000), 0);
    ASSERT_NE(qbxMeasureStart(h), 0);
    EXPECT_EQ(qbxGetMessage(h, &f), 0);
    EXPECT_EQ(qbxError(h), 2u);
    bus.RefuseSends(1, kQbxErrBusy);
    EXPECT_EQ(qbxSendMessage(h, &f), 0);
    EXPECT_EQ(qbxError(h), 1u);
    EXPECT_NE(qbxSendMessage(h, &f), 0);
    EXPECT_EQ(qbxError(h), 0u);
    QbxFrame bad = Frame(0x123, 0, 9);
    EXPECT_EQ(qbxSendMessage(h, &bad), 0);
    EXPECT_EQ(qbxError(h), kQbxErrBadFrame);
    QbxFrame wide = Frame(0x800);
    EXPECT_EQ(qbxSendMessage(h, &wide), 0);
    EXPECT_EQ(qbxError(h), kQbxErrBadFrame);
    EXPECT_EQ(qbxSendMessage(h, nullptr), 0);
    EXPECT_EQ(qbxError(h), kQbxErrBadFrame);
}

TEST_F(Driver, InProcessBusDeliversByBitRate) {
    Station same(250000), other(500000), all(0);
    bus.Attach(&same);
    bus.Attach(&other);
    bus.Attach(&all);
    int32_t h = qbxLock();
    qbxMeasureInit(h, 250000);
    bus.Send(&same, Frame(0x10), 250000); // before the start: not heard by the channel
    qbxMeasureStart(h);
    QbxFrame f = Frame(0x701, 0x7F);
    ASSERT_NE(qbxSendMessage(h, &f), 0);
    EXPECT_EQ(same.heard.size(), 1u);
    EXPECT_EQ(other.heard.size(), 0u);
    EXPECT_EQ(all.heard.size(), 2u);
    bus.Send(&other, Frame(0x20), 500000);
    bus.Send(&same, Frame(0x30, 9), 250000);
    QbxFrame got{};
    ASSERT_NE(qbxGetMessage(h, &got), 0);
    EXPECT_EQ(got.id, 0x30u);
    EXPECT_EQ(got.data[0], 9);
    EXPECT_EQ(qbxGetMessage(h, &got), 0);
    bus.Detach(&same);
    bus.Detach(&other);
    bus.Detach(&all);
}

TEST_F(Driver, ReceiveOverflowIsReportedOnce) {
    Station node(250000);
    bus.Attach(&node);
    bus.SetReceiveCapacity(4);
    int32_t h = qbxLock();
    qbxMeasureInit(h, 250000);
    qbxMeasureStart(h);
    for (int i = 0; i < 6; ++i)
        bus.Send(&node, Frame(0x100 + i), 250000);
    QbxFrame got{};
    EXPECT_EQ(qbxGetMessage(h, &got), 0);
    EXPECT_EQ(qbxError(h), kQbxErrRxOverflow);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(qbxGetMessage(h, &got), 0);
        EXPECT_EQ(got.id, uint32_t(0x100 + i));
    }
    EXPECT_EQ(qbxGetMessage(h, &got), 0);
    EXPECT_EQ(qbxError(h), kQbxErrEmpty);
    bus.Detach(&node);
}

TEST_F(Driver, DriverNameAndType) {
    EXPECT_EQ(qbxDriverType(), kQbxDriverTypeInProcess);
    EXPECT_STREQ(qbxDriverName(), "qbxdrv in-process bus");
}

TEST(DriverTest, ListsTheInterfacesItCanOpen) {
    QbxTestResult r{};
    r.size = sizeof r;
    EXPECT_NE(qbxTestDriver("virtual:3", "test", 0x2000, &r), 0);
    EXPECT_STREQ(r.text2, "virtual bus");
    unsigned n = 0;
    bool sawVirtual0 = false;
    for (unsigned i = 0; i < kQbxMaxInterfaces; ++i) {
        const char* name = r.interfaces[i]; // by index: the record is packed
        if (!name)
            break;
        ++n;
        sawVirtual0 = sawVirtual0 || std::string(name) == "virtual:0";
    }
    EXPECT_EQ(n, kQbxMaxInterfaces);
    EXPECT_TRUE(sawVirtual0);
    // the record is filled either way
    QbxTestResult r2{};
    r2.size = sizeof r2;
    EXPECT_EQ(qbxTestDriver("socketcan:nosuchcan9", "test", 0x2000, &r2), 0);
    const char* first = r2.interfaces[0];
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(qbxTestDriver("garbage", "test", 0x2000, &r2), 0);
    EXPECT_EQ(qbxTestDriver(nullptr, "test", 0x2000, nullptr), 1); // empty text: virtual:0
}

TEST(DriverTest, MissingSocketCanInterfaceFailsBoardInit) {
    char block[kQbxInterfaceTextSize] = "socketcan:nosuchcan9";
    qbxSetInterface(block, "test", 0);
    EXPECT_EQ(qbxBoardInit(), 0);
    uint32_t e = qbxError(0);
    // without SocketCAN in the kernel the socket itself fails
    EXPECT_TRUE(e == kQbxErrNoInterface || e == kQbxErrSocket) << e;
    EXPECT_EQ(qbxLock(), 0);
    EXPECT_EQ(qbxError(0), kQbxErrNotInitialised);
}

TEST(DriverTest, InterfaceTextIsBoundedByTheBlock) {
    std::vector<char> block(kQbxInterfaceTextSize + 20, 'x'); // no terminator in the block
    qbxSetInterface(block.data(), "test", 0);
    EXPECT_EQ(qbxBoardInit(), 0);
    EXPECT_EQ(qbxError(0), kQbxErrBadInterface);
}

// ---- SocketCAN conversion ----

struct CanCase {
    QbxFrame frame;
    canid_t canId;
    bool ok;
};

class SocketCanFrames : public ::testing::TestWithParam<CanCase> {};

TEST_P(SocketCanFrames, ConvertBothWays) {
    const CanCase& c = GetParam();
    can_frame cf{};
    ASSERT_EQ(qbx::ToCanFrame(c.frame, cf), c.ok);
    if (!c.ok)
        return;
    EXPECT_EQ(cf.can_id, c.canId);
    EXPECT_EQ(cf.can_dlc, c.frame.length);
    QbxFrame back{};
    ASSERT_TRUE(qbx::FromCanFrame(cf, back));
    EXPECT_EQ(back.id, c.frame.id);
    EXPECT_EQ(back.flags, c.frame.flags);
    EXPECT_EQ(back.length, c.frame.length);
    if (!(c.frame.flags & kQbxFlagRemote)) {
        EXPECT_EQ(std::memcmp(back.data, c.frame.data, c.frame.length), 0);
    }
}

QbxFrame F(uint32_t id, uint16_t flags, uint16_t len) {
    QbxFrame f{};
    f.id = id;
    f.flags = flags;
    f.length = len;
    for (int i = 0; i < 8; ++i)
        f.data[i] = static_cast<uint8_t>(0xA0 + i);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SocketCanFrames,
    ::testing::Values(CanCase{F(0x601, 0, 8), 0x601, true}, CanCase{F(0x000, 0, 2), 0x000, true},
                      CanCase{F(0x7FF, 0, 0), 0x7FF, true},
                      CanCase{F(0x705, kQbxFlagRemote, 1), 0x705 | CAN_RTR_FLAG, true},
                      CanCase{F(0x1ABCDE12, kQbxFlag29Bit, 4), 0x1ABCDE12 | CAN_EFF_FLAG, true},
                      CanCase{F(0x800, 0, 1), 0, false},
                      CanCase{F(0x20000000, kQbxFlag29Bit, 1), 0, false},
                      CanCase{F(0x100, 0, 9), 0, false}));

TEST(SocketCanFrames, ErrorFramesAndBadLengthsAreNotFrames) {
    can_frame cf{};
    cf.can_id = CAN_ERR_FLAG | CAN_ERR_BUSOFF;
    cf.can_dlc = 8;
    QbxFrame f{};
    EXPECT_FALSE(qbx::FromCanFrame(cf, f));
    cf.can_id = 0x100;
    cf.can_dlc = 12;
    EXPECT_FALSE(qbx::FromCanFrame(cf, f));
}

// ---- virtual bus wire format ----

TEST(VirtualWire, DatagramLayoutIsFixed) {
    QbxFrame f = F(0x1234, kQbxFlagRemote | kQbxFlag29Bit, 3);
    f.flags = kQbxFlag29Bit;
    uint8_t d[qbx::kVirtualDatagramSize];
    ASSERT_TRUE(qbx::EncodeDatagram(f, 0xDEADBEEF, 125000, d));
    const uint8_t expected[28] = {0x5A, 0x56, 0x42, 0x31, 0xEF, 0xBE, 0xAD, 0xDE, 0x48, 0xE8,
                                  0x01, 0x00, 0x34, 0x12, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00,
                                  0xA0, 0xA1, 0xA2, 0,    0,    0,    0,    0};
    EXPECT_EQ(std::memcmp(d, expected, sizeof expected), 0);
    qbx::VVirtualDatagram out;
    ASSERT_TRUE(qbx::DecodeDatagram(d, sizeof d, out));
    EXPECT_EQ(out.sender, 0xDEADBEEFu);
    EXPECT_EQ(out.bitRate, 125000u);
    EXPECT_EQ(out.frame.id, 0x1234u);
    EXPECT_EQ(out.frame.flags, kQbxFlag29Bit);
    EXPECT_EQ(out.frame.length, 3);
    EXPECT_EQ(out.frame.data[2], 0xA2);
    EXPECT_EQ(out.frame.data[3], 0);
}

TEST(VirtualWire, DecodeRefusesOtherDatagrams) {
    QbxFrame f = F(0x100, 0, 8);
    uint8_t d[qbx::kVirtualDatagramSize + 1] = {};
    qbx::EncodeDatagram(f, 1, 250000, d);
    qbx::VVirtualDatagram out;
    EXPECT_FALSE(qbx::DecodeDatagram(d, 27, out));
    EXPECT_FALSE(qbx::DecodeDatagram(d, 29, out));
    uint8_t bad[28];
    std::memcpy(bad, d, 28);
    bad[0] ^= 1;
    EXPECT_FALSE(qbx::DecodeDatagram(bad, 28, out));
    std::memcpy(bad, d, 28);
    bad[18] = 9; // length 9
    EXPECT_FALSE(qbx::DecodeDatagram(bad, 28, out));
    EXPECT_FALSE(qbx::EncodeDatagram(F(1, 0, 9), 1, 250000, d));
}

} // namespace
