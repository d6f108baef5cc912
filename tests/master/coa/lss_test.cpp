// LSS master of the core against simulated LSS slaves, frame by frame.

#include "coa_fixture.h"
#include "master/coa/coalss.h"
#include "master/services/guard.h"

using namespace zelsim;
using namespace canopen;

namespace {

const VLssAddress kAddress{0x00000123, 0x00004567, 0x00010002, 0x89ABCDEF};

std::vector<uint8_t> Data(const QbxFrame& f) {
    return std::vector<uint8_t>(f.data, f.data + f.length);
}

/// The frames the master sent on the LSS and NMT identifiers, with their times.
std::vector<VTimedFrame> Sequence(const VTimedProbe& probe) {
    std::vector<VTimedFrame> out;
    for (const VTimedFrame& f : probe.frames)
        if (f.frame.id == kCobLssMaster || f.frame.id == kCobNmt)
            out.push_back(f);
    return out;
}

class Lss : public ::testing::Test {
protected:
    VCoaRig rig;
    VSimLssNode* slave = nullptr;
    std::unique_ptr<VTimedProbe> probe;
    void SetUp() override {
        ASSERT_TRUE(rig.Ok());
        slave = &rig.AddLssNode(20, kAddress);
        ASSERT_TRUE(rig.StartAsMaster());
        probe = std::make_unique<VTimedProbe>(rig);
    }
    size_t Count(uint32_t type) const { return rig.Of(type).size(); }
};

TEST_F(Lss, BitRateSequenceFrameByFrame) {
    uint32_t t0 = rig.Clock().Now();
    ASSERT_EQ(coa_LssConfigureBitRate(125, 0), 1);
    rig.Advance(2000);
    std::vector<VTimedFrame> s = Sequence(*probe);
    ASSERT_EQ(s.size(), 7u);
    using B = std::vector<uint8_t>;
    EXPECT_EQ(Data(s[0].frame), (B{kNmtStop, 0}));
    EXPECT_EQ(Data(s[1].frame), (B{0x04, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[2].frame), (B{0x13, 0, 4, 0, 0, 0, 0, 0})); // 125 kbit/s is index 4
    EXPECT_EQ(s[1].time - s[0].time, kLssPauseMs);
    EXPECT_EQ(s[2].time - s[1].time, kLssPauseMs);
    // The first timed step after 500 ms: activate with the switch delay raised to 200 ms.
    EXPECT_EQ(Data(s[3].frame), (B{0x15, 200, 0, 0, 0, 0, 0, 0}));
    EXPECT_GE(s[3].time - t0, 500u);
    EXPECT_LE(s[3].time - t0, 500u + 55u);
    // The rate changes after the switch delay, the store after another one.
    std::vector<VCoaSeen> rate = rig.Of(kCoaEvLssBitRate);
    ASSERT_EQ(rate.size(), 1u);
    EXPECT_EQ(rate[0].record.subCode, 125u);
    EXPECT_GE(rate[0].time - s[3].time, 200u);
    EXPECT_LE(rate[0].time - s[3].time, 200u + 55u);
    EXPECT_EQ(Data(s[4].frame), (B{0x17, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_GE(s[4].time - rate[0].time, 200u);
    EXPECT_EQ(Data(s[5].frame), (B{0x04, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[6].frame), (B{kNmtEnterPreOperational, 0}));
    EXPECT_EQ(s[5].time - s[4].time, kLssPauseMs);
    EXPECT_EQ(s[6].time - s[5].time, kLssPauseMs);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
    EXPECT_GT(rig.Of(kCoaEvLssDone)[0].time, s[6].time - 1);
}

TEST_F(Lss, BitRateChangesTheSlaveAndTheMaster) {
    ASSERT_EQ(coa_LssConfigureBitRate(500, 300), 1);
    rig.Advance(2500);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
    EXPECT_EQ(Count(kCoaEvError), 0u);
    EXPECT_EQ(slave->BitRate(), 500000u);
    EXPECT_EQ(slave->StoredBitIndex(), 2);
    EXPECT_FALSE(slave->Configuring());
    // Master and slave talk at the new rate: an upload still works.
    ASSERT_EQ(coa_RequestSdoChannel(20), 1);
    slave->Dictionary().AddNumber(0x1000, 0, VSimAccess::ReadOnly, 4, 0x191);
    ASSERT_EQ(coa_SdoUpload(20, 0x1000, 0), 1);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.Of(kCoaEvSdoDone).empty(); }, 1000));
    EXPECT_EQ(rig.Of(kCoaEvSdoDone).back().record.subCode, kCoaSdoUploadDone);
}

TEST_F(Lss, UnknownBitRateIsRefusedAndNothingIsSent) {
    EXPECT_EQ(coa_LssConfigureBitRate(300, 200), 0);
    ErrorPair e = coa_GetLastError();
    EXPECT_EQ(e.errClass, kErrClassCore);
    EXPECT_EQ(e.code, kCoaErrLssBitRate);
    rig.Advance(1500);
    EXPECT_TRUE(Sequence(*probe).empty());
    EXPECT_FALSE(coalss_Running());
}

TEST_F(Lss, ErrorAnswerToTheBitTimingLeavesConfigurationMode) {
    slave->SetSupportedBitIndices({3});
    ASSERT_EQ(coa_LssConfigureBitRate(1000, 200), 1);
    rig.Advance(2000);
    std::vector<VCoaSeen> err = rig.Of(kCoaEvError);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0].record.error.errClass, kErrClassCore);
    EXPECT_EQ(err[0].record.error.code, kCoaErrLssNoSlave);
    EXPECT_EQ(Count(kCoaEvLssBitRate), 0u);
    EXPECT_EQ(Count(kCoaEvLssDone), 0u);
    EXPECT_FALSE(slave->Configuring());
    EXPECT_EQ(slave->NmtState(), kNmtStatePreOperational);
    EXPECT_EQ(slave->BitRate(), 250000u);
    for (const VTimedFrame& f : Sequence(*probe))
        EXPECT_NE(f.frame.data[0], kLssActivateBitTiming);
}

TEST_F(Lss, ASendFailureEndsTheSequenceAsAFailure) {
    // The driver takes nothing and the waiting queue is full: the next frame cannot go.
    rig.Bus().RefuseSends(1000000, kQbxErrBusy);
    uint8_t filler[8] = {};
    while (coa_SendFrame(0x123, 0, 8, filler))
        ;
    EXPECT_EQ(coa_LssConfigureBitRate(250, 200), 0);
    EXPECT_FALSE(coalss_Running());
    rig.Bus().RefuseSends(0, kQbxErrBusy);
    rig.Advance(3000);
    EXPECT_EQ(Count(kCoaEvLssBitRate), 0u);
    EXPECT_EQ(Count(kCoaEvLssDone), 0u);
    for (const VTimedFrame& f : Sequence(*probe))
        EXPECT_NE(f.frame.data[0], kLssActivateBitTiming);
    // The bus works again and a new sequence runs through.
    probe->Clear();
    ASSERT_EQ(coa_LssConfigureBitRate(250, 200), 1);
    rig.Advance(2000);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
}

TEST_F(Lss, OneSequenceAtATime) {
    ASSERT_EQ(coa_LssConfigureBitRate(250, 200), 1);
    EXPECT_EQ(coa_LssConfigureNodeId(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(coa_LssConfigureBitRate(250, 200), 0);
    rig.Advance(2000);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
}

TEST_F(Lss, NodeIdSequenceFrameByFrame) {
    ASSERT_EQ(coa_LssConfigureNodeId(kAddress.vendor, kAddress.product, kAddress.revision,
                                     kAddress.serial, 42),
              1);
    rig.Advance(500);
    std::vector<VTimedFrame> s = Sequence(*probe);
    using B = std::vector<uint8_t>;
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(Data(s[0].frame), (B{kNmtStop, 0}));
    EXPECT_EQ(Data(s[1].frame), (B{0x04, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[2].frame), (B{0x40, 0x23, 0x01, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[3].frame), (B{0x41, 0x67, 0x45, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[4].frame), (B{0x42, 0x02, 0x00, 0x01, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[5].frame), (B{0x43, 0xEF, 0xCD, 0xAB, 0x89, 0, 0, 0}));
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_EQ(s[i].time - s[i - 1].time, kLssPauseMs) << i;
    EXPECT_EQ(Data(s[6].frame), (B{0x11, 42, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[7].frame), (B{0x17, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[8].frame), (B{0x04, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(s[9].frame), (B{kNmtEnterPreOperational, 0}));
    EXPECT_EQ(s[8].time - s[7].time, kLssPauseMs);
    EXPECT_EQ(s[9].time, s[8].time);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
    EXPECT_EQ(Count(kCoaEvError), 0u);
    EXPECT_EQ(slave->PendingNodeId(), 42);
    EXPECT_EQ(slave->StoredNodeId(), 42);
    EXPECT_FALSE(slave->Configuring());
    EXPECT_FALSE(coalss_Running());
    // The slave's answers on 0x7E4 were 0x44, 0x11 and 0x17.
    std::vector<VTimedFrame> answers = probe->On(kCobLssSlave);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].frame.data[0], kLssSelectiveAnswer);
}

TEST_F(Lss, NoSlaveOfThatIdentityTimesOut) {
    uint32_t t0 = rig.Clock().Now();
    ASSERT_EQ(coa_LssConfigureNodeId(kAddress.vendor, kAddress.product, kAddress.revision,
                                     kAddress.serial + 1, 42),
              1);
    uint32_t sent = rig.Clock().Now();
    rig.Advance(1500);
    std::vector<VCoaSeen> err = rig.Of(kCoaEvError);
    ASSERT_EQ(err.size(), 1u);
    EXPECT_EQ(err[0].record.error.errClass, kErrClassCore);
    EXPECT_EQ(err[0].record.error.code, kCoaErrLssNoSlave);
    EXPECT_GE(err[0].time - sent, 1000u);
    EXPECT_LE(err[0].time - sent, 1000u + 55u + 2 * kLssPauseMs);
    std::vector<VTimedFrame> s = Sequence(*probe);
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[6].frame.data[0], kLssSwitchGlobal);
    EXPECT_EQ(s[6].frame.data[1], kLssModeWaiting);
    EXPECT_EQ(s[7].frame.id, kCobNmt);
    EXPECT_EQ(s[7].frame.data[0], kNmtEnterPreOperational);
    EXPECT_GE(s[6].time - t0, 1000u);
    EXPECT_EQ(slave->PendingNodeId(), 20);
    EXPECT_EQ(Count(kCoaEvLssDone), 0u);
}

TEST_F(Lss, ErrorAnswerToTheNodeIdLeavesConfigurationMode) {
    slave->SetErrorAnswer(kLssConfigureNodeId, 1);
    ASSERT_EQ(coa_LssConfigureNodeId(kAddress.vendor, kAddress.product, kAddress.revision,
                                     kAddress.serial, 42),
              1);
    rig.Advance(1500);
    ASSERT_EQ(Count(kCoaEvError), 1u);
    EXPECT_EQ(rig.Of(kCoaEvError)[0].record.error.code, kCoaErrLssNoSlave);
    EXPECT_EQ(Count(kCoaEvLssDone), 0u);
    EXPECT_FALSE(slave->Configuring());
    EXPECT_EQ(slave->StoredNodeId(), 0xFF);
    EXPECT_EQ(slave->NmtState(), kNmtStatePreOperational);
}

TEST_F(Lss, ErrorAnswerWhileSelectedLeavesConfigurationMode) {
    // A slave that reports an error for a service while the sequence waits for its answer.
    ASSERT_EQ(coa_LssConfigureNodeId(kAddress.vendor, kAddress.product, kAddress.revision,
                                     kAddress.serial + 1, 42),
              1);
    probe->Send(MakeFrame(kCobLssSlave, {kLssStore, 2, 0, 0, 0, 0, 0, 0}));
    rig.Advance(5);
    ASSERT_EQ(Count(kCoaEvError), 1u);
    EXPECT_FALSE(coalss_Running());
    std::vector<VTimedFrame> s = Sequence(*probe);
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[s.size() - 2].frame.data[0], kLssSwitchGlobal);
    EXPECT_EQ(s[s.size() - 2].frame.data[1], kLssModeWaiting);
    EXPECT_EQ(s.back().frame.data[0], kNmtEnterPreOperational);
    rig.Advance(1500);
    EXPECT_EQ(Count(kCoaEvError), 1u); // the time-out was cancelled
}

TEST_F(Lss, StrayAndMalformedAnswersAreIgnored) {
    // Without a sequence, answers are not looked at.
    probe->Send(MakeFrame(kCobLssSlave, {kLssSelectiveAnswer, 0, 0, 0, 0, 0, 0, 0}));
    probe->Send(MakeFrame(kCobLssSlave, {kLssStore, 1, 0, 0, 0, 0, 0, 0}));
    rig.Advance(5);
    EXPECT_TRUE(Sequence(*probe).empty());
    EXPECT_EQ(Count(kCoaEvError), 0u);
    slave->SetLssSilent(true);
    ASSERT_EQ(coa_LssConfigureNodeId(kAddress.vendor, kAddress.product, kAddress.revision,
                                     kAddress.serial, 42),
              1);
    size_t before = Sequence(*probe).size();
    // A configure answer while the selection is awaited, short frames and remote frames.
    probe->Send(MakeFrame(kCobLssSlave, {kLssConfigureNodeId, 0, 0, 0, 0, 0, 0, 0}));
    probe->Send(MakeFrame(kCobLssSlave, {kLssSelectiveAnswer}));
    probe->Send(MakeFrame(kCobLssSlave, {}, true));
    rig.Advance(5);
    EXPECT_EQ(Sequence(*probe).size(), before);
    EXPECT_TRUE(coalss_Running());
    // The real answer still goes through.
    probe->Send(MakeFrame(kCobLssSlave, {kLssSelectiveAnswer, 0, 0, 0, 0, 0, 0, 0}));
    rig.Advance(5);
    EXPECT_EQ(Sequence(*probe).back().frame.data[0], kLssConfigureNodeId);
    probe->Send(MakeFrame(kCobLssSlave, {kLssConfigureNodeId, 0, 0, 0, 0, 0, 0, 0}));
    rig.Advance(5);
    EXPECT_EQ(Count(kCoaEvLssDone), 1u);
}

TEST_F(Lss, NodeIdOutsideTheRangeIsRefused) {
    EXPECT_EQ(coa_LssConfigureNodeId(1, 2, 3, 4, 0), 0);
    EXPECT_EQ(coa_LssConfigureNodeId(1, 2, 3, 4, 128), 0);
    rig.Advance(100);
    EXPECT_TRUE(Sequence(*probe).empty());
}

} // namespace
