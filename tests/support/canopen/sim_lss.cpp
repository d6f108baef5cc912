// Simulated LSS slave.

#include "sim_lss.h"

#include "include/canopen/canopen_defs.h"

namespace zelsim {

namespace {

constexpr uint8_t kSwitchGlobal = 0x04;
constexpr uint8_t kConfigureNodeId = 0x11;
constexpr uint8_t kConfigureBitTiming = 0x13;
constexpr uint8_t kActivateBitTiming = 0x15;
constexpr uint8_t kStore = 0x17;
constexpr uint8_t kSelectFirst = 0x40;
constexpr uint8_t kSelectLast = 0x43;
constexpr uint8_t kSelectAnswer = 0x44;
constexpr uint8_t kUnconfigured = 0xFF;
constexpr uint8_t kErrOutOfRange = 1;
constexpr uint16_t kLssLength = 8;
constexpr uint32_t kRates[] = {1000000, 800000, 500000, 250000, 125000,
                               100000,  50000,  20000,  10000};

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t LssBitRate(uint8_t index) {
    return index < std::size(kRates) ? kRates[index] : 0;
}

VSimLssNode::VSimLssNode(uint8_t nodeId, VSimClock& clock, const VLssAddress& address,
                         uint32_t bitRate)
    : VSimNode(nodeId, clock, bitRate), mAddress(address), mPendingId(nodeId) {}

void VSimLssNode::Answer(uint8_t specifier, uint8_t code) {
    if (mLssSilent)
        return;
    if (auto it = mErrors.find(specifier); it != mErrors.end())
        code = it->second;
    QbxFrame f{};
    f.id = canopen::kCobLssSlave;
    f.length = kLssLength;
    f.data[0] = specifier;
    f.data[1] = code;
    Transmit(f);
}

bool VSimLssNode::OnOtherFrame(const QbxFrame& f) {
    if (f.id != canopen::kCobLssMaster || (f.flags & (kQbxFlagRemote | kQbxFlag29Bit)))
        return false;
    if (f.length != kLssLength)
        return true;
    mRequests.push_back(f);
    const uint8_t* d = f.data;
    uint8_t cs = d[0];
    if (cs >= kSelectFirst && cs <= kSelectLast) {
        uint32_t want[] = {mAddress.vendor, mAddress.product, mAddress.revision, mAddress.serial};
        unsigned step = cs - kSelectFirst;
        if (step == 0)
            mSelectStep = 0;
        if (step == mSelectStep && GetU32(d + 1) == want[step])
            ++mSelectStep;
        else
            mSelectStep = 0;
        if (mSelectStep == 4) {
            mSelectStep = 0;
            mConfiguring = true;
            Answer(kSelectAnswer);
        }
        return true;
    }
    switch (cs) {
    case kSwitchGlobal:
        mConfiguring = d[1] == 1;
        mSelectStep = 0;
        return true;
    case kConfigureNodeId:
        if (!mConfiguring)
            return true;
        if ((d[1] >= canopen::kMinNodeId && d[1] <= canopen::kMaxNodeId) || d[1] == kUnconfigured) {
            mPendingId = d[1];
            Answer(kConfigureNodeId);
        } else {
            Answer(kConfigureNodeId, kErrOutOfRange);
        }
        return true;
    case kConfigureBitTiming:
        if (!mConfiguring)
            return true;
        if (d[1] == 0 && mSupported.count(d[2])) {
            mPendingBitIndex = d[2];
            Answer(kConfigureBitTiming);
        } else {
            Answer(kConfigureBitTiming, kErrOutOfRange);
        }
        return true;
    case kActivateBitTiming:
        if (!mConfiguring || mPendingBitIndex == kUnconfigured)
            return true;
        mSwitchPending = true;
        mSwitchAt = Clock().Now() + (uint32_t(d[1]) | uint32_t(d[2]) << 8);
        return true;
    case kStore:
        if (!mConfiguring)
            return true;
        mStoredId = mPendingId;
        mStoredBitIndex = mPendingBitIndex;
        Answer(kStore);
        return true;
    default:
        return true;
    }
}

void VSimLssNode::OnReset(bool) {
    if (mPendingId != kUnconfigured)
        SetNodeId(mPendingId);
}

void VSimLssNode::OnPoll() {
    if (mSwitchPending && static_cast<int32_t>(Clock().Now() - mSwitchAt) >= 0) {
        mSwitchPending = false;
        SetBitRate(LssBitRate(mPendingBitIndex));
    }
}

} // namespace zelsim
