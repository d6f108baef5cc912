// SDO engine as client: downloads and uploads against simulated nodes, the
// faults a node can commit, and time-outs under the fake clock.

#include "include/canopen/canopen_defs.h"
#include "master/coa/nodemast.h"
#include "master/services/sdo.h"
#include "master_rig.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kNode = 5;
constexpr uint16_t kDomain = 0x2000;
constexpr uint16_t kValue = 0x2001;

std::vector<uint8_t> Bytes(size_t n, uint8_t start = 1) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

/// Rig with one node holding a domain 0x2000 (up to 4096 bytes) and a probe on the bus.
class SdoClient : public ::testing::Test {
protected:
    VMasterRig rig;
    VSimNode& node = rig.AddNode(kNode);
    VSimProbe probe{rig.Bus()};
    VRigBuffer buf;
    uint16_t ch = 0;

    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        node.Dictionary().AddDomain(kDomain, 0, VSimAccess::ReadWrite, {}, 4096);
        ch = rig.Open(kNode, buf);
        ASSERT_GT(ch, 0);
        probe.Frames().clear();
    }

    /// Commands (byte 0) the master sent to the node.
    std::vector<uint8_t> ClientCommands() {
        std::vector<uint8_t> out;
        for (const QbxFrame& f : probe.On(kCobSdoRxBase + kNode))
            out.push_back(f.data[0]);
        return out;
    }

    bool Ended() { return !rig.EndsOf(ch).empty(); }

    uint32_t Download(const std::vector<uint8_t>& data, uint16_t index = kDomain) {
        buf.Set(data);
        buf.sdo.index = index;
        buf.sdo.subIndex = 0;
        EXPECT_EQ(sdo_StartDownload(ch), 1);
        EXPECT_TRUE(rig.RunUntil([&] { return Ended(); }, 60000));
        return rig.EndsOf(ch).empty() ? 0xFFFF : rig.EndsOf(ch).back();
    }

    uint32_t Upload(uint16_t index = kDomain) {
        buf.sdo.index = index;
        buf.sdo.subIndex = 0;
        buf.sdo.length = 0;
        EXPECT_EQ(sdo_StartUpload(ch), 1);
        EXPECT_TRUE(rig.RunUntil([&] { return Ended(); }, 60000));
        return rig.EndsOf(ch).empty() ? 0xFFFF : rig.EndsOf(ch).back();
    }
};

struct DownloadCase {
    size_t length;
    std::vector<uint8_t> commands; ///< byte 0 of every frame the master sends
};

class SdoDownloadFrames : public SdoClient, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(SdoDownloadFrames, SendsTheFramesOfTheLengthAndEndsDone) {
    const DownloadCase& c = GetParam();
    std::vector<uint8_t> data = Bytes(c.length);
    EXPECT_EQ(Download(data), kSdoStDownloadDone);
    EXPECT_EQ(ClientCommands(), c.commands);
    EXPECT_EQ(node.LastDownload(), data);
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStIdle);
    EXPECT_TRUE(IsSuccess(sdo_ErrorOf(ch)));
    auto frames = probe.On(kCobSdoRxBase + kNode);
    if (c.length > 4 || c.length == 0) { // segmented: the size stands in the initiate frame
        EXPECT_EQ(frames[0].data[4] | frames[0].data[5] << 8, int(c.length));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SdoDownloadFrames,
    ::testing::Values(DownloadCase{1, {0x2F}}, DownloadCase{4, {0x23}},
                      DownloadCase{5, {0x21, 0x05}}, DownloadCase{7, {0x21, 0x01}},
                      DownloadCase{8, {0x21, 0x00, 0x1D}}, DownloadCase{14, {0x21, 0x00, 0x11}},
                      // zero bytes: a valid segmented request with size 0 and an empty last
                      // segment, never the malformed expedited command 0x33
                      DownloadCase{0, {0x21, 0x0F}}));

TEST_F(SdoClient, LargeDownloadArrivesIntact) {
    std::vector<uint8_t> data = Bytes(4000, 7);
    EXPECT_EQ(Download(data), kSdoStDownloadDone);
    EXPECT_EQ(node.Dictionary().Find(kDomain, 0)->value, data);
    // 4000 bytes = 572 segments: toggles alternate from 0
    auto frames = probe.On(kCobSdoRxBase + kNode);
    ASSERT_EQ(frames.size(), 1u + 572u);
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_EQ((frames[i].data[0] & kSdoToggleBit) != 0, (i - 1) % 2 == 1) << i;
}

struct UploadCase {
    size_t length;
    bool expedited;     ///< node sends up to 4 bytes expedited
    bool sizeIndicated; ///< node indicates the size of segmented uploads
    uint32_t end;
};

class SdoUploads : public SdoClient, public ::testing::WithParamInterface<UploadCase> {};

TEST_P(SdoUploads, ReadsTheValue) {
    const UploadCase& c = GetParam();
    std::vector<uint8_t> value = Bytes(c.length, 0x30);
    node.Dictionary().AddDomain(kValue, 0, VSimAccess::ReadOnly, value, 4096);
    node.SetExpeditedUploads(c.expedited);
    node.SetUploadSizeIndicated(c.sizeIndicated);
    EXPECT_EQ(Upload(kValue), c.end);
    if (c.end == kSdoStUploadDone) {
        EXPECT_EQ(buf.Data(), value);
        EXPECT_TRUE(IsSuccess(sdo_ErrorOf(ch)));
    } else {
        EXPECT_EQ(sdo_ErrorOf(ch).code, kErrNoMemory);
        ASSERT_FALSE(node.AbortsReceived().empty());
        EXPECT_EQ(node.AbortsReceived().back(), kAbortGeneral);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SdoUploads,
                         ::testing::Values(UploadCase{1, true, true, kSdoStUploadDone},
                                           UploadCase{4, true, true, kSdoStUploadDone},
                                           UploadCase{2, false, true, kSdoStUploadDone},
                                           UploadCase{5, true, true, kSdoStUploadDone},
                                           UploadCase{7, true, true, kSdoStUploadDone},
                                           UploadCase{14, true, true, kSdoStUploadDone},
                                           UploadCase{1000, true, true, kSdoStUploadDone},
                                           UploadCase{0, true, true, kSdoStUploadDone},
                                           UploadCase{200, true, false, kSdoStUploadDone},
                                           // without a size the buffer is asked for 255 bytes only
                                           UploadCase{300, true, false, kSdoStFailed}));

struct FaultCase {
    const char* name;
    bool upload;
    size_t length;
    VSdoFault fault;
    uint32_t end;         ///< status the transfer ends with
    uint32_t errorCode;   ///< class 600 code of the channel afterwards
    uint32_t masterAbort; ///< abort the master sends to the node, 0 for none
};

class SdoFaults : public SdoClient, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SdoFaults, EndTheTransferWithTheRightCode) {
    const FaultCase& c = GetParam();
    node.Dictionary().AddDomain(kValue, 0, VSimAccess::ReadWrite, Bytes(c.length), 4096);
    node.ScriptSdoFault(c.fault);
    uint32_t end = c.upload ? Upload(kValue) : Download(Bytes(c.length), kValue);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(sdo_ErrorOf(ch).errClass, kErrClassSdo);
    EXPECT_EQ(sdo_ErrorOf(ch).code, c.errorCode);
    if (c.masterAbort) {
        ASSERT_EQ(node.AbortsReceived().size(), 1u);
        EXPECT_EQ(node.AbortsReceived()[0], c.masterAbort);
    } else {
        EXPECT_TRUE(node.AbortsReceived().empty());
    }
    EXPECT_NE(sdo_State(ch), kSdoStRunning);
    // The channel takes the next transfer.
    node.Dictionary().AddDomain(kValue, 0, VSimAccess::ReadWrite, {}, 4096);
    rig.events.clear();
    EXPECT_EQ(Download(Bytes(9), kValue), kSdoStDownloadDone);
}

using K = VSdoFault::Kind;
INSTANTIATE_TEST_SUITE_P(
    Table, SdoFaults,
    ::testing::Values(
        FaultCase{"AbortAtInitiate",
                  false,
                  10,
                  {K::Abort, 0, kAbortReadOnly},
                  kSdoStAborted,
                  kSdoErrAbortByPeer,
                  0},
        FaultCase{"AbortAtSegment",
                  false,
                  30,
                  {K::Abort, 2, kAbortHardware},
                  kSdoStAborted,
                  kSdoErrAbortByPeer,
                  0},
        FaultCase{"AbortUpload",
                  true,
                  30,
                  {K::Abort, 1, kAbortNoObject},
                  kSdoStAborted,
                  kSdoErrAbortByPeer,
                  0},
        FaultCase{"SilentAtInitiate",
                  false,
                  3,
                  {K::Silence, 0},
                  kSdoStFailed,
                  kErrTimeout,
                  kAbortTimeout},
        FaultCase{"SilentMidDownload",
                  false,
                  40,
                  {K::Silence, 3},
                  kSdoStFailed,
                  kErrTimeout,
                  kAbortTimeout},
        FaultCase{
            "SilentMidUpload", true, 40, {K::Silence, 2}, kSdoStFailed, kErrTimeout, kAbortTimeout},
        FaultCase{"WrongToggleDownload",
                  false,
                  30,
                  {K::WrongToggle, 1},
                  kSdoStAborted,
                  kSdoErrProtocol,
                  kAbortToggle},
        FaultCase{"WrongToggleUpload",
                  true,
                  30,
                  {K::WrongToggle, 2},
                  kSdoStAborted,
                  kSdoErrProtocol,
                  kAbortToggle},
        FaultCase{"InvalidCommand",
                  false,
                  30,
                  {K::Garbage, 1},
                  kSdoStAborted,
                  kSdoErrProtocol,
                  kAbortGeneral},
        // a frame of 5 bytes never reaches the engine: the transfer times out
        FaultCase{
            "ShortFrame", true, 30, {K::ShortFrame, 0}, kSdoStFailed, kErrTimeout, kAbortTimeout}),
    [](const auto& info) { return std::string(info.param.name); });

struct PeerAbortCase {
    bool upload;
    unsigned request;
    uint32_t code;
};

class SdoPeerAborts : public SdoClient, public ::testing::WithParamInterface<PeerAbortCase> {};

TEST_P(SdoPeerAborts, AbortCodeOfThePeerIsKeptInTheBuffer) {
    const PeerAbortCase& c = GetParam();
    node.Dictionary().AddDomain(kValue, 0, VSimAccess::ReadWrite, Bytes(30), 4096);
    node.ScriptSdoFault({K::Abort, c.request, c.code});
    EXPECT_EQ(c.upload ? Upload(kValue) : Download(Bytes(30), kValue), kSdoStAborted);
    EXPECT_EQ(buf.sdo.length, 4u);
    EXPECT_EQ(buf.store[0] | buf.store[1] << 8 | buf.store[2] << 16 | uint32_t(buf.store[3]) << 24,
              c.code);
}

INSTANTIATE_TEST_SUITE_P(Table, SdoPeerAborts,
                         ::testing::Values(PeerAbortCase{false, 0, kAbortReadOnly},
                                           PeerAbortCase{false, 3, kAbortLengthHigh},
                                           PeerAbortCase{true, 0, kAbortNoSubIndex},
                                           PeerAbortCase{true, 2, 0x12345678}));

TEST_F(SdoClient, TimeOutCountsFromTheLastFrame) {
    std::vector<uint32_t> sentAt;
    probe.onFrame = [&](const QbxFrame& f) {
        if (f.id == kCobSdoRxBase + kNode)
            sentAt.push_back(rig.Clock().Now());
    };
    node.SetResponseDelay(1000); // the transfer runs longer than the time-out in all
    node.ScriptSdoFault({K::Silence, 5});
    EXPECT_EQ(Download(Bytes(60)), kSdoStFailed);
    ASSERT_EQ(sentAt.size(), 7u); // initiate, five segments, abort
    EXPECT_GT(sentAt[5] - sentAt[0], 4000u);
    uint32_t waited = sentAt[6] - sentAt[5];
    EXPECT_GE(waited, 4000u);
    EXPECT_LE(waited, 4000u + 55u); // noticed at the next tick
    EXPECT_EQ(node.AbortsReceived(), std::vector<uint32_t>{kAbortTimeout});
}

TEST_F(SdoClient, PeerAnsweringEvery3sUnderA4sTimeOutNeverTimesOut) {
    node.SetResponseDelay(3000);
    EXPECT_EQ(Download(Bytes(20)), kSdoStDownloadDone); // 4 round trips, 12 s in all
    EXPECT_GE(rig.Clock().Now(), 1000u + 12000u);
    EXPECT_EQ(node.LastDownload(), Bytes(20));
}

TEST_F(SdoClient, PeerSlowerThanTheTimeOutIsAbortedOnce) {
    node.SetResponseDelay(4500);
    EXPECT_EQ(Download(Bytes(20)), kSdoStFailed);
    EXPECT_EQ(node.AbortsReceived(), std::vector<uint32_t>{kAbortTimeout});
    // the late answer that still arrives is dropped: no second end
    rig.Advance(6000);
    EXPECT_EQ(rig.EndsOf(ch).size(), 1u);
}

TEST_F(SdoClient, CallbackMayStartTheNextTransfer) {
    int started = 0;
    rig.onSdo = [&](uint32_t status, uint16_t c) {
        if (status == kSdoStDownloadDone && started < 3) {
            ++started;
            buf.Set(Bytes(3 + started));
            EXPECT_EQ(sdo_StartDownload(c), 1);
        }
        return 1;
    };
    node.SetResponseDelay(10);
    buf.Set(Bytes(2));
    buf.sdo.index = kDomain;
    ASSERT_EQ(sdo_StartDownload(ch), 1);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.EndsOf(ch).size() == 1; }, 1000));
    EXPECT_EQ(sdo_State(ch), kSdoStRunning); // the next one runs, the channel is not idle
    EXPECT_TRUE(rig.RunUntil([&] { return rig.EndsOf(ch).size() == 4; }, 1000));
    EXPECT_EQ(node.LastDownload(), Bytes(6));
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStIdle);
}

TEST_F(SdoClient, SilentNodeTimesOutEveryChannel) {
    node.SetSilent(true);
    EXPECT_EQ(Upload(), kSdoStFailed);
    EXPECT_EQ(sdo_ErrorOf(ch).code, kErrTimeout);
}

} // namespace
