// SDO engine as server of the master's own dictionary, played frame by frame
// by a test client on the bus; and the engine's refusals of bad arguments.

#include "include/canopen/canopen_defs.h"
#include "master/coa/nodemast.h"
#include "master/services/sdo.h"
#include "master_rig.h"

#include <gtest/gtest.h>

#include <map>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kOwnId = 127;
constexpr uint32_t kRate = 250000;

uint32_t U32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

/// The master's server channel with a small dictionary behind the callback.
class SdoServer : public ::testing::Test {
protected:
    VMasterRig rig;
    VSimProbe client{rig.Bus()};
    VRigBuffer buf{4};
    uint16_t ch = 0;
    std::map<uint16_t, std::vector<uint8_t>> od{
        {0x2100, {0x11, 0x22}}, {0x2101, std::vector<uint8_t>(10, 0x5A)}, {0x2102, {}}};
    std::vector<uint32_t> statuses;
    uint32_t refuseWriteWith = 0; ///< abort code the callback gives at status 8

    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        rig.onSdo = [this](uint32_t status, uint16_t) { return OnSdo(status); };
        ch = rig.Open(kOwnId, buf, true);
        ASSERT_GT(ch, 0);
    }

    void Refuse(uint32_t code) {
        buf.Resize(std::max<uint32_t>(buf.sdo.size, 4));
        for (int i = 0; i < 4; ++i)
            buf.store[i] = static_cast<uint8_t>(code >> (8 * i));
        buf.sdo.length = 4;
    }

    int OnSdo(uint32_t status) {
        statuses.push_back(status);
        auto it = od.find(buf.sdo.index);
        switch (status) {
        case kSdoStServerDownloadRequest:
            if (it == od.end()) {
                Refuse(kAbortNoObject);
                return 0;
            }
            if (buf.sdo.length > buf.sdo.size)
                buf.Resize(buf.sdo.length);
            return 1;
        case kSdoStServerDownloadDone:
            if (refuseWriteWith) {
                Refuse(refuseWriteWith);
                return 0;
            }
            it->second.assign(buf.store.begin(), buf.store.begin() + buf.sdo.length);
            return 1;
        case kSdoStServerUploadRequest:
            if (it == od.end()) {
                Refuse(kAbortNoObject);
                return 0;
            }
            buf.Set(it->second);
            return 1;
        default:
            return 1;
        }
    }

    /// Sends a request and returns the master's answer (length 0 when none came).
    QbxFrame Request(std::initializer_list<uint8_t> bytes) {
        client.Frames().clear();
        client.Send(MakeFrame(kCobSdoRxBase + kOwnId, bytes), kRate);
        rig.Advance(2);
        auto answers = client.On(kCobSdoTxBase + kOwnId);
        return answers.empty() ? QbxFrame{} : answers.back();
    }
};

TEST_F(SdoServer, ExpeditedDownloadIsTakenThenAnswered) {
    QbxFrame r = Request({0x2B, 0x00, 0x21, 0x00, 0xAA, 0xBB, 0, 0});
    EXPECT_EQ(r.data[0], kSdoScsInitDownload);
    EXPECT_EQ(r.data[1], 0x00);
    EXPECT_EQ(r.data[2], 0x21);
    EXPECT_EQ(od[0x2100], (std::vector<uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(statuses,
              (std::vector<uint32_t>{kSdoStServerDownloadRequest, kSdoStServerDownloadDone}));
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStIdle);
}

TEST_F(SdoServer, SegmentedDownloadAnswersTheLastSegmentAfterTheDataWereTaken) {
    EXPECT_EQ(Request({0x21, 0x01, 0x21, 0x00, 10, 0, 0, 0}).data[0], kSdoScsInitDownload);
    EXPECT_EQ(Request({0x00, 1, 2, 3, 4, 5, 6, 7}).data[0], 0x20);
    EXPECT_TRUE(od[0x2101] == std::vector<uint8_t>(10, 0x5A)); // nothing taken yet
    EXPECT_EQ(Request({0x19, 8, 9, 10, 0, 0, 0, 0}).data[0], 0x30);
    EXPECT_EQ(od[0x2101], (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(statuses.back(), kSdoStServerDownloadDone);
}

TEST_F(SdoServer, RefusedLastSegmentIsAnsweredWithTheAbortNotWithSuccess) {
    refuseWriteWith = kAbortStore;
    Request({0x21, 0x01, 0x21, 0x00, 10, 0, 0, 0});
    Request({0x00, 1, 2, 3, 4, 5, 6, 7});
    QbxFrame r = Request({0x19, 8, 9, 10, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], kSdoCsAbort);
    EXPECT_EQ(U32(r.data + 4), kAbortStore);
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStFailed);
}

TEST_F(SdoServer, UploadsExpeditedAndSegmented) {
    QbxFrame r = Request({0x40, 0x00, 0x21, 0x00, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], 0x4B); // 2 bytes, size indicated
    EXPECT_EQ(r.data[4], 0x11);
    EXPECT_EQ(r.data[5], 0x22);

    r = Request({0x40, 0x01, 0x21, 0x00, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], 0x41);
    EXPECT_EQ(U32(r.data + 4), 10u);
    r = Request({0x60, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], 0x00);
    r = Request({0x70, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], 0x19); // toggle 1, 3 bytes, last
    EXPECT_EQ(statuses.back(), kSdoStServerUploadDone);
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStIdle);
}

TEST_F(SdoServer, EmptyObjectUploadsAsAValidEmptyTransfer) {
    QbxFrame r = Request({0x40, 0x02, 0x21, 0x00, 0, 0, 0, 0});
    EXPECT_EQ(r.data[0], 0x41);
    EXPECT_EQ(U32(r.data + 4), 0u);
    EXPECT_EQ(Request({0x60, 0, 0, 0, 0, 0, 0, 0}).data[0], 0x0F);
}

struct BadRequestCase {
    const char* name;
    std::vector<std::vector<uint8_t>> frames; ///< requests, the answer to the last is checked
    uint32_t abortCode;                       ///< 0: no answer at all
};

class SdoServerBadRequests : public SdoServer,
                             public ::testing::WithParamInterface<BadRequestCase> {};

TEST_P(SdoServerBadRequests, AreAnsweredWithTheRightAbort) {
    const BadRequestCase& c = GetParam();
    QbxFrame r{};
    for (const auto& f : c.frames) {
        client.Frames().clear();
        QbxFrame q{};
        q.id = kCobSdoRxBase + kOwnId;
        q.length = 8;
        std::copy(f.begin(), f.end(), q.data);
        client.Send(q, kRate);
        rig.Advance(2);
        auto answers = client.On(kCobSdoTxBase + kOwnId);
        r = answers.empty() ? QbxFrame{} : answers.back();
    }
    if (c.abortCode == 0) {
        EXPECT_EQ(r.length, 0);
        return;
    }
    EXPECT_EQ(r.data[0], kSdoCsAbort);
    EXPECT_EQ(U32(r.data + 4), c.abortCode);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SdoServerBadRequests,
    ::testing::Values(
        BadRequestCase{"BlockDownload", {{0xC0, 0x00, 0x21, 0, 0, 0, 0, 0}}, kAbortCommand},
        BadRequestCase{"SegmentWithoutTransfer", {{0x00, 1, 2, 3, 4, 5, 6, 7}}, kAbortCommand},
        BadRequestCase{"UnknownObjectRead", {{0x40, 0x00, 0x30, 0, 0, 0, 0, 0}}, kAbortNoObject},
        BadRequestCase{"UnknownObjectWrite", {{0x23, 0x00, 0x30, 0, 1, 2, 3, 4}}, kAbortNoObject},
        BadRequestCase{"WrongToggle",
                       {{0x21, 0x01, 0x21, 0x00, 10, 0, 0, 0}, {0x10, 1, 2, 3, 4, 5, 6, 7}},
                       kAbortToggle},
        BadRequestCase{"InitiateDuringTransfer",
                       {{0x21, 0x01, 0x21, 0x00, 10, 0, 0, 0}, {0x40, 0x00, 0x21, 0, 0, 0, 0, 0}},
                       kAbortStoreState},
        BadRequestCase{"DownloadBeyondTheBuffer",
                       {{0x20, 0x01, 0x21, 0x00, 0, 0, 0, 0}, {0x00, 1, 2, 3, 4, 5, 6, 7}},
                       kAbortGeneral},
        BadRequestCase{
            "AbortWithoutTransferIsNotAnswered", {{0x80, 0x00, 0x21, 0, 0, 0, 0, 8}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

/// Argument checks of the engine: every number outside the tables is refused.
class SdoArguments : public ::testing::Test {
protected:
    VMasterRig rig;
    VRigBuffer buf;
    void SetUp() override { ASSERT_TRUE(rig.Ok()); }
};

TEST_F(SdoArguments, ChannelNumbersOutsideTheTableAreRefused) {
    for (uint16_t bad : {uint16_t(0), uint16_t(128), uint16_t(129), uint16_t(0xFFFF)}) {
        EXPECT_EQ(sdo_StartUpload(bad), 0) << bad;
        EXPECT_EQ(sdo_ErrorOf(bad).code, kErrBadModuleId) << bad;
        EXPECT_EQ(sdo_StartDownload(bad), 0) << bad;
        EXPECT_EQ(sdo_Abort(bad), 0) << bad;
        EXPECT_EQ(sdo_State(bad), 0u) << bad;
        EXPECT_EQ(sdo_GetStatus(bad), 0u) << bad;
        EXPECT_EQ(sdo_NodeOf(bad), 0u) << bad;
    }
    EXPECT_EQ(sdo_Close(128), 0);
    EXPECT_EQ(sdo_StartUpload(7), 0); // in the table but not open
    EXPECT_EQ(sdo_ErrorOf(7).code, kErrNoHandle);
}

TEST_F(SdoArguments, OpenRefusesBadNodesBuffersAndDoubles) {
    EXPECT_EQ(sdo_OpenChannel(0, 0, &buf.sdo, nullptr), 0);
    EXPECT_EQ(sdo_ErrorOf(0).code, kErrBadModuleId);
    EXPECT_EQ(sdo_OpenChannel(128, 0, &buf.sdo, nullptr), 0);
    EXPECT_EQ(sdo_OpenChannel(3, 0, nullptr, nullptr), 0);
    EXPECT_EQ(sdo_ErrorOf(0).code, kSdoErrNoBuffer);
    SdoData empty{};
    EXPECT_EQ(sdo_OpenChannel(3, 1, &empty, nullptr), 0);
    EXPECT_EQ(sdo_ErrorOf(0).code, kSdoErrNoBufferSpace);
    uint8_t byte = 0;
    SdoData zero{&byte, 0, 0, 0, 0};
    EXPECT_EQ(sdo_OpenChannel(3, 1, &zero, nullptr), 0);
    EXPECT_EQ(sdo_ErrorOf(0).code, kSdoErrNoLength);
    int ch = sdo_OpenChannel(3, 0, &buf.sdo, nullptr);
    EXPECT_GT(ch, 0);
    EXPECT_EQ(sdo_OpenChannel(3, 0, &buf.sdo, nullptr), 0);
    EXPECT_EQ(sdo_ErrorOf(0).code, kSdoErrAlreadyOpen);
}

TEST_F(SdoArguments, StartRefusesWhatCannotRun) {
    uint16_t client = rig.Open(4, buf);
    VRigBuffer serverBuf;
    uint16_t server = rig.Open(9, serverBuf, true);
    EXPECT_EQ(sdo_StartUpload(server), 0);
    EXPECT_EQ(sdo_ErrorOf(server).code, kSdoErrServerOnly);
    buf.sdo.length = buf.sdo.size + 1;
    EXPECT_EQ(sdo_StartDownload(client), 0);
    EXPECT_EQ(sdo_ErrorOf(client).errClass, kErrClassSdoWarning);
    EXPECT_EQ(sdo_ErrorOf(client).code, kSdoErrLengthAboveSize);
    buf.sdo.length = 2;
    EXPECT_EQ(sdo_StartDownload(client), 1);
    EXPECT_EQ(sdo_StartDownload(client), 0);
    EXPECT_EQ(sdo_ErrorOf(client).code, kSdoErrOutstanding);
    EXPECT_EQ(sdo_State(client), kSdoStRunning);
    EXPECT_EQ(sdo_Abort(client), 1);
    EXPECT_EQ(sdo_GetStatus(client), kSdoStAbortedByMaster);
    EXPECT_EQ(sdo_Abort(client), 0);
    EXPECT_EQ(sdo_ErrorOf(client).code, kErrNoHandle);
}

TEST_F(SdoArguments, ClosingAChannelWithATransferEndsItSilently) {
    uint16_t client = rig.Open(4, buf);
    buf.sdo.length = 2;
    ASSERT_EQ(sdo_StartDownload(client), 1);
    EXPECT_EQ(sdo_Close(client), 1);
    rig.Advance(10000); // no time-out of a closed channel, no call into it
    EXPECT_TRUE(rig.EndsOf(client).empty());
    EXPECT_EQ(rig.Open(4, buf), client); // the entry is free again
}

TEST_F(SdoArguments, TimingBelowTheTimerPeriodIsRaised) {
    EXPECT_EQ(sdo_SetTiming(10, 20), 0);
    EXPECT_EQ(sdo_ErrorOf(0).errClass, kErrClassSdoWarning);
    EXPECT_EQ(sdo_ErrorOf(0).code, kSdoErrTiming);
    EXPECT_EQ(sdo_SetTiming(55, 100), 1);
}

} // namespace

namespace {

TEST_F(SdoServer, RemoteFrameOnTheRequestIdentifierIsNotAnswered) {
    for (uint8_t length : {0, 8}) {
        SCOPED_TRACE(int(length));
        client.Frames().clear();
        QbxFrame rtr = MakeFrame(kCobSdoRxBase + kOwnId, {}, true);
        rtr.length = length;
        client.Send(rtr, kRate);
        rig.Advance(5);
        EXPECT_TRUE(client.On(kCobSdoTxBase + kOwnId).empty());
    }
    EXPECT_TRUE(statuses.empty());
}

TEST_F(SdoServer, AbortNamingAnotherObjectLeavesTheSegmentedUploadRunning) {
    QbxFrame first = Request({0x40, 0x01, 0x21, 0x00, 0, 0, 0, 0});
    ASSERT_EQ(first.data[0] & 0xE0, 0x40); // initiate answer of a segmented upload
    // an abort for another object (a client's earlier transfer) changes nothing
    EXPECT_EQ(Request({0x80, 0x00, 0x21, 0x00, 0, 0, 0, 0x08}).length, 0);
    QbxFrame segment = Request({0x60, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(segment.data[0] & 0xE0, 0x00);
    EXPECT_EQ(segment.data[1], 0x5A);
}

} // namespace
