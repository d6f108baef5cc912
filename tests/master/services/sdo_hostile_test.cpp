// A hostile or broken node never hangs or crashes the SDO client: answers it
// should not give end the transfer with the right abort, time-outs end the rest.

#include "include/canopen/canopen_defs.h"
#include "master/frames/canq.h"
#include "master/coa/nodemast.h"
#include "master/services/sdo.h"
#include "master_rig.h"

#include <gtest/gtest.h>

#include <random>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kNode = 9;
constexpr uint32_t kRate = 250000;

/// A peer played by the test: `answer` maps each request of the master to the reply.
class SdoHostile : public ::testing::Test {
protected:
    VMasterRig rig;
    VSimProbe peer{rig.Bus(), kRate};
    VRigBuffer buf;
    uint16_t ch = 0;
    std::vector<QbxFrame> requests;
    std::function<std::vector<std::vector<uint8_t>>(const QbxFrame&)> answer;

    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        ch = rig.Open(kNode, buf);
        peer.onFrame = [this](const QbxFrame& f) {
            if (f.id != kCobSdoRxBase + kNode)
                return;
            requests.push_back(f);
            if (!answer)
                return;
            for (const auto& bytes : answer(f)) {
                QbxFrame r{};
                r.id = kCobSdoTxBase + kNode;
                r.length = 8;
                std::copy(bytes.begin(), bytes.end(), r.data);
                peer.Send(r, kRate);
            }
        };
    }

    uint32_t Run(bool upload) {
        buf.sdo.index = 0x2000;
        if (upload) {
            buf.sdo.length = 0;
            EXPECT_EQ(sdo_StartUpload(ch), 1);
        } else {
            EXPECT_EQ(sdo_StartDownload(ch), 1);
        }
        EXPECT_TRUE(rig.RunUntil([&] { return !rig.EndsOf(ch).empty(); }, 10000));
        return rig.EndsOf(ch).empty() ? 0xFFFF : rig.EndsOf(ch).back();
    }

    uint32_t LastAbortSent() {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->data[0] == kSdoCsAbort)
                return it->data[4] | it->data[5] << 8 | it->data[6] << 16 |
                       uint32_t(it->data[7]) << 24;
        return 0;
    }
};

TEST_F(SdoHostile, IndicatedUploadSizeHasAnUpperBound) {
    answer = [](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
        if (f.data[0] == kSdoCcsInitUpload)
            return {{0x41, 0x00, 0x20, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}};
        return {};
    };
    EXPECT_EQ(Run(true), kSdoStFailed);
    EXPECT_EQ(LastAbortSent(), kAbortOutOfMemory);
    EXPECT_EQ(sdo_ErrorOf(ch).code, kErrNoMemory);
    EXPECT_LE(buf.sdo.size, 4u); // nothing was reserved for it
}

TEST_F(SdoHostile, SegmentsBeyondTheIndicatedSizeAbort) {
    answer = [](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
        uint8_t g = f.data[0] & kSdoCommandMask;
        if (g == kSdoCcsInitUpload)
            return {{0x41, 0x00, 0x20, 0x00, 10, 0, 0, 0}};
        if (g == kSdoCcsUploadSegment) // never the last one
            return {{uint8_t(f.data[0] & kSdoToggleBit), 1, 2, 3, 4, 5, 6, 7}};
        return {};
    };
    EXPECT_EQ(Run(true), kSdoStFailed);
    EXPECT_EQ(LastAbortSent(), kAbortGeneral);
    EXPECT_EQ(sdo_ErrorOf(ch).code, kErrNoMemory);
}

TEST_F(SdoHostile, SegmentsThatBreakTheIndicatedSizeAbort) {
    // The buffer is larger than the size the node indicates: only that size counts.
    using Frames = std::vector<std::vector<uint8_t>>;
    struct Case {
        const char* name;
        uint32_t indicated;
        Frames segments;
        uint32_t end;
        uint32_t abort;
        uint32_t error;
    };
    const Case cases[] = {
        {"more than indicated",
         3,
         {{0x07, 1, 2, 3, 4, 0, 0, 0}},
         kSdoStFailed,
         kAbortGeneral,
         kErrNoMemory},
        {"less than indicated",
         9,
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x1D, 8, 0, 0, 0, 0, 0, 0}},
         kSdoStAborted,
         kAbortTypeLength,
         kSdoErrProtocol},
        {"as indicated",
         8,
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x1D, 8, 0, 0, 0, 0, 0, 0}},
         kSdoStUploadDone,
         0,
         kErrCodeSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.events.clear();
        requests.clear();
        buf.Resize(64);
        size_t next = 0;
        answer = [&](const QbxFrame& f) -> Frames {
            uint8_t g = f.data[0] & kSdoCommandMask;
            if (g == kSdoCcsInitUpload)
                return {{0x41, 0x00, 0x20, 0x00, uint8_t(c.indicated), 0, 0, 0}};
            if (g == kSdoCcsUploadSegment && next < c.segments.size())
                return {c.segments[next++]};
            return {};
        };
        EXPECT_EQ(Run(true), c.end);
        EXPECT_EQ(LastAbortSent(), c.abort);
        EXPECT_EQ(sdo_ErrorOf(ch).code, c.error);
        EXPECT_LE(buf.sdo.length, c.indicated);
    }
}

TEST_F(SdoHostile, AnswerOfTheWrongDirectionAborts) {
    buf.Set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    answer = [](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
        // an upload answer to a download request would write into the data to send
        return {{0x43, 0x00, 0x20, 0x00, 0xEE, 0xEE, 0xEE, 0xEE}};
    };
    EXPECT_EQ(Run(false), kSdoStAborted);
    EXPECT_EQ(LastAbortSent(), kAbortCommand);
    EXPECT_EQ(buf.Data(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(SdoHostile, RepeatedInitiateAnswerMidTransferAborts) {
    buf.Set(std::vector<uint8_t>(30, 1));
    answer = [](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
        return {{0x60, 0x00, 0x20, 0x00, 0, 0, 0, 0}};
    };
    EXPECT_EQ(Run(false), kSdoStAborted);
    EXPECT_EQ(LastAbortSent(), kAbortCommand);
}

TEST_F(SdoHostile, LateAnswerToAnEarlierTransferIsNotTakenForTheNextOne) {
    // The node answers the request of an abandoned transfer (sub-index 1) only when the next
    // transfer (sub-index 2) has begun, and then answers that one. The late answer names the
    // old object and belongs to no running transfer.
    struct Case {
        const char* name;
        bool upload;
        std::vector<uint8_t> late;    // answer to sub-index 1
        std::vector<uint8_t> current; // answer to sub-index 2
        uint32_t end;
    };
    const Case cases[] = {
        {"expedited upload",
         true,
         {0x43, 0x00, 0x20, 0x01, 0x11, 0x11, 0x11, 0x11},
         {0x43, 0x00, 0x20, 0x02, 0x22, 0x22, 0x22, 0x22},
         kSdoStUploadDone},
        {"download refused",
         false,
         {0x60, 0x00, 0x20, 0x01, 0, 0, 0, 0},
         {0x80, 0x00, 0x20, 0x02, 0x02, 0x00, 0x01, 0x06},
         kSdoStAborted},
        {"download accepted",
         false,
         {0x60, 0x00, 0x20, 0x01, 0, 0, 0, 0},
         {0x60, 0x00, 0x20, 0x02, 0, 0, 0, 0},
         kSdoStDownloadDone},
        {"download answer in an upload",
         true,
         {0x60, 0x00, 0x20, 0x01, 0, 0, 0, 0},
         {0x43, 0x00, 0x20, 0x02, 0x22, 0x22, 0x22, 0x22},
         kSdoStUploadDone},
        {"upload answer in a download",
         false,
         {0x43, 0x00, 0x20, 0x01, 0x11, 0x11, 0x11, 0x11},
         {0x60, 0x00, 0x20, 0x02, 0, 0, 0, 0},
         kSdoStDownloadDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.events.clear();
        requests.clear();
        answer = [&](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
            if (f.data[0] == kSdoCsAbort || f.data[3] != 2)
                return {};
            return {c.late, c.current};
        };
        buf.sdo.index = 0x2000;
        buf.sdo.subIndex = 1;
        buf.Set({0xAA, 0xBB});
        ASSERT_EQ(c.upload ? sdo_StartUpload(ch) : sdo_StartDownload(ch), 1);
        rig.Advance(100);
        ASSERT_EQ(sdo_Abort(ch), 1);
        rig.events.clear();
        buf.sdo.subIndex = 2;
        buf.Set({0xAA, 0xBB});
        ASSERT_EQ(c.upload ? sdo_StartUpload(ch) : sdo_StartDownload(ch), 1);
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.EndsOf(ch).empty(); }, 10000));
        EXPECT_EQ(rig.EndsOf(ch), std::vector<uint32_t>{c.end});
        if (c.upload) {
            EXPECT_EQ(buf.Data(), (std::vector<uint8_t>{0x22, 0x22, 0x22, 0x22}));
        }
        if (c.end == kSdoStAborted) {
            EXPECT_EQ(sdo_ErrorOf(ch).code, kSdoErrAbortByPeer);
        }
        rig.Advance(100);
        EXPECT_EQ(rig.EndsOf(ch).size(), 1u);
    }
}

TEST_F(SdoHostile, EveryLegalFormOfAnUploadAnswerIsRead) {
    // Forms a node may choose for the same kind of value: expedited with or without the size,
    // segmented with or without it, unused bytes in the last segment, an abort after a segment.
    using Frames = std::vector<std::vector<uint8_t>>;
    struct Case {
        const char* name;
        std::vector<uint8_t> initiate;
        Frames segments; // answers to the segment requests, in order
        uint32_t end;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"expedited, no size",
         {0x42, 0x00, 0x20, 0x00, 1, 2, 3, 4},
         {},
         kSdoStUploadDone,
         {1, 2, 3, 4}},
        {"expedited, one byte",
         {0x4F, 0x00, 0x20, 0x00, 9, 0xEE, 0xEE, 0xEE},
         {},
         kSdoStUploadDone,
         {9}},
        {"expedited, n without size",
         {0x4A, 0x00, 0x20, 0x00, 5, 6, 7, 8},
         {},
         kSdoStUploadDone,
         {5, 6, 7, 8}},
        {"segmented, size, short last",
         {0x41, 0x00, 0x20, 0x00, 9, 0, 0, 0},
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x1B, 8, 9, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
         kSdoStUploadDone,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"segmented, no size",
         {0x40, 0x00, 0x20, 0x00, 0, 0, 0, 0},
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x1D, 8, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
         kSdoStUploadDone,
         {1, 2, 3, 4, 5, 6, 7, 8}},
        {"segmented, empty last",
         {0x41, 0x00, 0x20, 0x00, 7, 0, 0, 0},
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x1F, 0, 0, 0, 0, 0, 0, 0}},
         kSdoStUploadDone,
         {1, 2, 3, 4, 5, 6, 7}},
        {"abort after a segment",
         {0x41, 0x00, 0x20, 0x00, 20, 0, 0, 0},
         {{0x00, 1, 2, 3, 4, 5, 6, 7}, {0x80, 0x00, 0x20, 0x00, 0x00, 0x00, 0x06, 0x06}},
         kSdoStAborted,
         {0x00, 0x00, 0x06, 0x06}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.events.clear();
        size_t next = 0;
        answer = [&](const QbxFrame& f) -> Frames {
            uint8_t g = f.data[0] & kSdoCommandMask;
            if (g == kSdoCcsInitUpload)
                return {c.initiate};
            if (g == kSdoCcsUploadSegment && next < c.segments.size())
                return {c.segments[next++]};
            return {};
        };
        buf.sdo.subIndex = 0;
        EXPECT_EQ(Run(true), c.end);
        EXPECT_EQ(buf.Data(), c.data);
        if (c.end == kSdoStAborted) {
            EXPECT_EQ(sdo_ErrorOf(ch).code, kSdoErrAbortByPeer);
        } else {
            EXPECT_TRUE(IsSuccess(sdo_ErrorOf(ch)));
        }
        EXPECT_EQ(LastAbortSent(), 0u); // nothing here is a fault of the node
        rig.Advance(5000);
        EXPECT_EQ(rig.EndsOf(ch).size(), 1u);
    }
}

TEST_F(SdoHostile, AnswersToEarlierRequestsDoNotHoldOffTheTimeOut) {
    // The node never answers the running transfer but keeps sending answers that name other
    // objects, of either direction, a few per millisecond.
    for (bool upload : {true, false}) {
        SCOPED_TRACE(upload ? "upload" : "download");
        rig.events.clear();
        requests.clear();
        buf.Set({1, 2});
        buf.sdo.subIndex = 1;
        ASSERT_EQ(upload ? sdo_StartUpload(ch) : sdo_StartDownload(ch), 1);
        const uint32_t t0 = rig.Clock().Now();
        ASSERT_TRUE(rig.RunUntil(
            [&] {
                peer.Send(MakeFrame(kCobSdoTxBase + kNode, {0x60, 0, 0x20, 2, 0, 0, 0, 0}), kRate);
                peer.Send(MakeFrame(kCobSdoTxBase + kNode, {0x43, 1, 0x20, 1, 1, 2, 3, 4}), kRate);
                return !rig.EndsOf(ch).empty();
            },
            20000));
        EXPECT_EQ(rig.EndsOf(ch), std::vector<uint32_t>{kSdoStFailed});
        EXPECT_EQ(sdo_ErrorOf(ch).code, kErrTimeout);
        EXPECT_LT(rig.Clock().Now() - t0, 4000u + 200u);
        EXPECT_EQ(LastAbortSent(), kAbortTimeout);
    }
}

TEST_F(SdoHostile, StrayAnswersWithoutTransferAreIgnored) {
    for (int i = 0; i < 50; ++i)
        peer.Send(MakeFrame(kCobSdoTxBase + kNode, {0x60, 0, 0x20, 0, 0, 0, 0, 0}), kRate);
    rig.Advance(200);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_TRUE(requests.empty()); // not even an abort goes out
    EXPECT_EQ(sdo_GetStatus(ch), kSdoStIdle);
}

TEST_F(SdoHostile, RandomAnswersAlwaysEndEveryTransfer) {
    std::mt19937 gen(1234);
    answer = [&](const QbxFrame&) -> std::vector<std::vector<uint8_t>> {
        std::vector<std::vector<uint8_t>> out(gen() % 3);
        for (auto& b : out) {
            b.resize(8);
            for (auto& x : b)
                x = static_cast<uint8_t>(gen());
        }
        return out;
    };
    for (int round = 0; round < 300; ++round) {
        rig.events.clear();
        requests.clear();
        bool upload = round % 2 == 0;
        if (!upload)
            buf.Set(std::vector<uint8_t>(gen() % 40, 0x33));
        uint32_t end = Run(upload);
        EXPECT_TRUE(end == kSdoStFailed || end == kSdoStAborted || end == kSdoStUploadDone ||
                    end == kSdoStDownloadDone)
            << "round " << round << " end " << end;
        EXPECT_NE(sdo_State(ch), kSdoStRunning);
        EXPECT_LE(buf.sdo.length, buf.sdo.size);
    }
}

TEST_F(SdoHostile, FloodOfFramesIsCountedNotFatal) {
    buf.Set({1, 2});
    buf.sdo.index = 0x2000; // the object the flood's aborts name
    ASSERT_EQ(sdo_StartDownload(ch), 1);
    for (int i = 0; i < 10000; ++i) {
        peer.Send(MakeFrame(kCobSdoTxBase + kNode, {0x80, 0, 0x20, 0, 1, 0, 0, 8}), kRate);
        peer.Send(MakeFrame(0x123, {1, 2, 3}), kRate); // nobody's: goes to the layer-2 queue
    }
    rig.Advance(100);
    EXPECT_EQ(rig.EndsOf(ch), std::vector<uint32_t>{kSdoStAborted});
    EXPECT_GT(canq_OverflowCount(), 0u); // the layer-2 queue has no reader here
}

} // namespace

namespace {

TEST_F(SdoHostile, RemoteFrameDuringASegmentedUploadIsNotTakenForASegment) {
    answer = [this](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
        if (f.data[0] == kSdoCcsInitUpload) {
            // a remote frame on the answer identifier arrives before the real answer
            peer.Send(MakeFrame(kCobSdoTxBase + kNode, {}, true), kRate);
            return {{0x41, 0x00, 0x20, 0x00, 10, 0, 0, 0}};
        }
        if ((f.data[0] & 0xE0) == kSdoCcsUploadSegment) {
            QbxFrame rtr = MakeFrame(kCobSdoTxBase + kNode, {}, true);
            rtr.length = 8;
            peer.Send(rtr, kRate);
            if (f.data[0] & 0x10)
                return {{0x19, 8, 9, 10, 0, 0, 0, 0}};
            return {{0x00, 1, 2, 3, 4, 5, 6, 7}};
        }
        return {};
    };
    EXPECT_EQ(Run(true), kSdoStUploadDone);
    EXPECT_EQ(buf.Data(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(LastAbortSent(), 0u);
}

TEST_F(SdoHostile, AbortNamingAnotherObjectDoesNotEndTheTransfer) {
    struct Case {
        const char* name;
        uint16_t index; // object the abort names (the transfer's is 0x2000/0)
        uint8_t sub;
        uint32_t end;
    };
    const Case cases[] = {
        {"another object", 0x2001, 0, kSdoStUploadDone},
        {"another sub-index", 0x2000, 1, kSdoStUploadDone},
        {"index 0", 0x0000, 0, kSdoStAborted},
        {"its own object", 0x2000, 0, kSdoStAborted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.events.clear();
        answer = [&](const QbxFrame& f) -> std::vector<std::vector<uint8_t>> {
            if (f.data[0] != kSdoCcsInitUpload)
                return {};
            return {{0x80, uint8_t(c.index), uint8_t(c.index >> 8), c.sub, 0, 0, 0x02, 0x06},
                    {0x43, 0x00, 0x20, 0x00, 0x11, 0x22, 0x33, 0x44}};
        };
        EXPECT_EQ(Run(true), c.end);
        if (c.end == kSdoStAborted) {
            EXPECT_EQ(buf.Data(), (std::vector<uint8_t>{0, 0, 0x02, 0x06}));
        } else {
            EXPECT_EQ(buf.Data(), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
        }
        rig.Advance(100);
        EXPECT_EQ(rig.EndsOf(ch).size(), 1u);
    }
}

} // namespace
