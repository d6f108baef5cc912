// The simulated node itself: NMT, guarding, emergencies and the SDO server's
// answers, seen from a probe on the bus.

#include "include/canopen/canopen_defs.h"
#include "sim_node.h"

#include <gtest/gtest.h>

using namespace zelsim;
using namespace canopen;

namespace {

constexpr uint8_t kId = 0x12;
constexpr uint32_t kRate = 250000;

class SimNode : public ::testing::Test {
protected:
    qbx::VLocalBus& bus = qbx::VLocalBus::Get(9);
    VSimClock clock;
    VSimProbe* probe = nullptr;
    VSimNode* node = nullptr;

    void SetUp() override {
        bus.Reset();
        probe = new VSimProbe(bus, kRate);
        node = new VSimNode(kId, clock, kRate);
        static const VSimObjectSpec kTable[] = {
            {0x1000, 0, VSimAccess::Const, 4, 0x00020192},
            {0x1017, 0, VSimAccess::ReadWrite, 2, 0},
            {0x1018, 0, VSimAccess::Const, 1, 1},
            {0x1018, 1, VSimAccess::Const, 4, 0x1234},
            {0x2000, 0, VSimAccess::WriteOnly, 1, 0},
        };
        node->Dictionary().AddTable(kTable, std::size(kTable));
        node->AttachTo(bus);
    }
    void TearDown() override {
        delete node;
        delete probe;
        bus.Reset();
    }
    void Send(std::initializer_list<uint8_t> b, uint32_t id) {
        probe->Send(MakeFrame(id, b), kRate);
    }
    QbxFrame SdoRequest(std::initializer_list<uint8_t> b) {
        probe->Frames().clear();
        QbxFrame f{};
        f.id = kCobSdoRxBase + kId;
        f.length = 8; // SDO frames always carry 8 bytes
        std::copy(b.begin(), b.end(), f.data);
        probe->Send(f, kRate);
        auto r = probe->On(kCobSdoTxBase + kId);
        return r.empty() ? QbxFrame{} : r.back();
    }
    static uint32_t Code(const QbxFrame& f) {
        return f.data[4] | f.data[5] << 8 | f.data[6] << 16 | uint32_t(f.data[7]) << 24;
    }
};

TEST_F(SimNode, BootsUpAndFollowsNmt) {
    node->PowerOn();
    auto boot = probe->On(kCobErrCtlBase + kId);
    ASSERT_EQ(boot.size(), 1u);
    EXPECT_EQ(boot[0].length, 1);
    EXPECT_EQ(boot[0].data[0], 0);
    EXPECT_EQ(node->NmtState(), kNmtStatePreOperational);
    Send({kNmtStart, kId}, kCobNmt);
    EXPECT_EQ(node->NmtState(), kNmtStateOperational);
    Send({kNmtStop, 0}, kCobNmt); // to all
    EXPECT_EQ(node->NmtState(), kNmtStateStopped);
    Send({kNmtStart, kId + 1}, kCobNmt); // another node
    EXPECT_EQ(node->NmtState(), kNmtStateStopped);
    Send({kNmtResetCommunication, kId}, kCobNmt);
    EXPECT_EQ(node->NmtState(), kNmtStatePreOperational);
    EXPECT_EQ(probe->On(kCobErrCtlBase + kId).size(), 2u);
}

TEST_F(SimNode, AnswersGuardingWithToggleAndState) {
    node->PowerOn();
    probe->Frames().clear();
    QbxFrame rtr = MakeFrame(kCobErrCtlBase + kId, {}, true);
    probe->Send(rtr, kRate);
    probe->Send(rtr, kRate);
    Send({kNmtStart, kId}, kCobNmt);
    probe->Send(rtr, kRate);
    auto a = probe->On(kCobErrCtlBase + kId);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].data[0], 0x7F);
    EXPECT_EQ(a[1].data[0], 0xFF);
    EXPECT_EQ(a[2].data[0], 0x05);
    node->SetGuardSilent(true);
    probe->Send(rtr, kRate);
    EXPECT_EQ(probe->On(kCobErrCtlBase + kId).size(), 3u);
    EXPECT_EQ(node->GuardRequests(), 4u);
}

TEST_F(SimNode, SendsEmergencies) {
    node->PowerOn();
    const uint8_t extra[5] = {1, 2, 3, 4, 5};
    node->SendEmergency(0x8110, 0x11, extra);
    auto e = probe->On(kCobEmcyBase + kId);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].length, 8);
    EXPECT_EQ(e[0].data[0], 0x10);
    EXPECT_EQ(e[0].data[1], 0x81);
    EXPECT_EQ(e[0].data[2], 0x11);
    EXPECT_EQ(e[0].data[7], 5);
}

struct SdoAnswerCase {
    const char* name;
    std::vector<uint8_t> request;
    uint8_t command;    ///< byte 0 of the answer
    uint32_t abortCode; ///< for aborts
};

class SimNodeSdo : public SimNode, public ::testing::WithParamInterface<SdoAnswerCase> {};

TEST_P(SimNodeSdo, AnswersFromItsDictionary) {
    node->PowerOn();
    const SdoAnswerCase& c = GetParam();
    QbxFrame f{};
    f.id = kCobSdoRxBase + kId;
    f.length = 8;
    std::copy(c.request.begin(), c.request.end(), f.data);
    probe->Frames().clear();
    probe->Send(f, kRate);
    auto r = probe->On(kCobSdoTxBase + kId);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].data[0], c.command);
    if (c.command == kSdoCsAbort) {
        EXPECT_EQ(Code(r[0]), c.abortCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimNodeSdo,
    ::testing::Values(
        SdoAnswerCase{"ReadDeviceType", {0x40, 0x00, 0x10, 0}, 0x43, 0},
        SdoAnswerCase{"ReadByte", {0x40, 0x18, 0x10, 0}, 0x4F, 0},
        SdoAnswerCase{"ReadMissingSub", {0x40, 0x18, 0x10, 2}, 0x80, kAbortNoSubIndex},
        SdoAnswerCase{"ReadMissingObject", {0x40, 0x00, 0x30, 0}, 0x80, kAbortNoObject},
        SdoAnswerCase{"ReadWriteOnly", {0x40, 0x00, 0x20, 0}, 0x80, kAbortWriteOnly},
        SdoAnswerCase{"WriteConst", {0x23, 0x00, 0x10, 0, 1, 2, 3, 4}, 0x80, kAbortReadOnly},
        SdoAnswerCase{"WriteTooLong", {0x23, 0x17, 0x10, 0, 1, 2, 3, 4}, 0x80, kAbortLengthHigh},
        SdoAnswerCase{"WriteTwoBytes", {0x2B, 0x17, 0x10, 0, 0xE8, 0x03}, 0x60, 0},
        SdoAnswerCase{"SegmentWithoutTransfer", {0x00, 1, 2, 3}, 0x80, kAbortCommand},
        SdoAnswerCase{"BlockRequest", {0xC0, 0x00, 0x10, 0}, 0x80, kAbortCommand}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimNode, StoppedNodeAndOtherBitRatesAreSilent) {
    node->PowerOn();
    Send({kNmtStop, kId}, kCobNmt);
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).length, 0);
    Send({kNmtEnterPreOperational, kId}, kCobNmt);
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).data[0], 0x43);
    node->SetBitRate(500000);
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).length, 0);
}

TEST_F(SimNode, DelayedAnswersWaitForTheClock) {
    node->PowerOn();
    node->SetResponseDelay(100);
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).length, 0);
    clock.Advance(99);
    node->Poll();
    EXPECT_TRUE(probe->On(kCobSdoTxBase + kId).empty());
    clock.Advance(1);
    node->Poll();
    EXPECT_EQ(probe->On(kCobSdoTxBase + kId).size(), 1u);
}

TEST_F(SimNode, ScriptedFaultsChangeWhatTheNodeSends) {
    using K = VSdoFault::Kind;
    const uint32_t sdo = kCobSdoTxBase + kId;
    struct Case {
        const char* name;
        K kind;
        uint8_t command;
        uint32_t delayMs;
        std::vector<uint32_t> now;   ///< identifiers of the frames sent at once
        std::vector<uint32_t> later; ///< ... and within the next 100 ms
        std::vector<uint8_t> answer; ///< the last SDO answer's first four bytes
    };
    const Case cases[] = {
        {"wrong command", K::WrongCommand, 0x43, 0, {sdo}, {}, {0x43, 0x17, 0x10, 0}},
        {"wrong index", K::WrongIndex, 0, 0, {sdo}, {}, {0x60, 0x18, 0x10, 0}},
        {"wrong sub-index", K::WrongSubIndex, 0, 0, {sdo}, {}, {0x60, 0x17, 0x10, 1}},
        {"twice", K::Twice, 0, 0, {sdo, sdo}, {}, {0x60, 0x17, 0x10, 0}},
        {"twice, the second late", K::Twice, 0, 100, {sdo}, {sdo}, {0x60, 0x17, 0x10, 0}},
        {"late", K::Late, 0, 100, {}, {sdo}, {0x60, 0x17, 0x10, 0}},
        {"boot-up", K::BootUp, 0, 0, {kCobErrCtlBase + kId, sdo}, {}, {0x60, 0x17, 0x10, 0}},
        {"emergency", K::Emergency, 0, 0, {kCobEmcyBase + kId, sdo}, {}, {0x60, 0x17, 0x10, 0}},
        {"silent for good", K::GoSilent, 0, 0, {}, {}, {}},
    };
    node->PowerOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VSdoFault fault;
        fault.kind = c.kind;
        fault.command = c.command;
        fault.delayMs = c.delayMs;
        node->ScriptSdoFault(fault);
        probe->Frames().clear();
        Send({0x2B, 0x17, 0x10, 0, 0xE8, 0x03, 0, 0}, kCobSdoRxBase + kId);
        auto ids = [&] {
            std::vector<uint32_t> out;
            for (const QbxFrame& r : probe->Frames())
                out.push_back(r.id);
            return out;
        };
        EXPECT_EQ(ids(), c.now);
        std::vector<QbxFrame> answers = probe->On(sdo);
        probe->Frames().clear();
        clock.Advance(100);
        node->Poll();
        EXPECT_EQ(ids(), c.later);
        for (const QbxFrame& r : probe->On(sdo))
            answers.push_back(r);
        if (c.answer.empty()) {
            EXPECT_TRUE(answers.empty());
        } else {
            ASSERT_FALSE(answers.empty());
            EXPECT_EQ(std::vector<uint8_t>(answers.back().data, answers.back().data + 4), c.answer);
        }
    }
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).length, 0); // silent for good
}

TEST_F(SimNode, WrongSizeChangesTheSizeASegmentedUploadIndicates) {
    node->PowerOn();
    node->Dictionary().AddDomain(0x2001, 0, VSimAccess::ReadWrite, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 64);
    VSdoFault f;
    f.kind = VSdoFault::Kind::WrongSize;
    f.sizeDelta = -7;
    node->ScriptSdoFault(f);
    QbxFrame r = SdoRequest({0x40, 0x01, 0x20, 0});
    EXPECT_EQ(r.data[0], 0x41);
    EXPECT_EQ(Code(r), 2u);
    EXPECT_EQ(SdoRequest({0x60}).data[0], 0x00); // the node still sends its nine bytes
    EXPECT_EQ(SdoRequest({0x70}).data[0], 0x1B);
}

TEST_F(SimNode, FaultForAnObjectWaitsForATransferOfThatObject) {
    node->PowerOn();
    node->ScriptSdoFault(FaultAt(VSdoFault::Kind::Abort, 0x1018, 1));
    EXPECT_EQ(SdoRequest({0x40, 0x00, 0x10, 0}).data[0], 0x43);
    EXPECT_EQ(SdoRequest({0x40, 0x18, 0x10, 0}).data[0], 0x4F);
    EXPECT_EQ(SdoRequest({0x40, 0x18, 0x10, 1}).data[0], kSdoCsAbort);
    EXPECT_EQ(SdoRequest({0x40, 0x18, 0x10, 1}).data[0], 0x43);
}

TEST_F(SimNode, FloodSendsItsFramesInTurnForEachMillisecond) {
    node->PowerOn();
    node->SetSilent(true); // a flood goes on whatever else the node does
    node->SetFlood({MakeFrame(0x185, {1}), MakeFrame(0x85, {2})}, 3);
    probe->Frames().clear();
    node->Poll();
    EXPECT_TRUE(probe->Frames().empty());
    clock.Advance(2);
    node->Poll();
    ASSERT_EQ(probe->Frames().size(), 6u);
    EXPECT_EQ(probe->Frames()[0].id, 0x185u);
    EXPECT_EQ(probe->Frames()[1].id, 0x85u);
    EXPECT_EQ(probe->Frames()[2].id, 0x185u);
    clock.Advance(100000); // a jump of the clock is not caught up in full
    node->Poll();
    EXPECT_LE(probe->Frames().size(), 6u + 300u);
    node->SetFlood({}, 0);
    probe->Frames().clear();
    clock.Advance(10);
    node->Poll();
    EXPECT_TRUE(probe->Frames().empty());
}

TEST_F(SimNode, DictionaryTakesEntriesFromAnySource) {
    VSimObjectDictionary& od = node->Dictionary();
    od.AddDomain(0x1F50, 1, VSimAccess::ReadWrite, {}, 100);
    EXPECT_EQ(od.CheckWrite(0x1F50, 1, 100, true), 0u);
    EXPECT_EQ(od.CheckWrite(0x1F50, 1, 101, true), kAbortLengthHigh);
    EXPECT_EQ(od.Write(0x1F50, 1, {1, 2, 3}), 0u);
    od.onWrite = [](uint16_t, uint8_t, const std::vector<uint8_t>&) { return kAbortStore; };
    EXPECT_EQ(od.Write(0x1F50, 1, {4}), kAbortStore);
    EXPECT_EQ(od.Find(0x1F50, 1)->value, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(od.Number(0x1000, 0), 0x00020192u);
}

} // namespace
