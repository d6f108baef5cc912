// Simulated CANopen slave.

#include "sim_node.h"

#include "include/canopen/canopen_defs.h"

#include <algorithm>
#include <cstring>

using namespace canopen;

namespace zelsim {

namespace {

constexpr uint8_t kGarbageCommand = 0xE0;
constexpr uint16_t kShortFrameLength = 5;
constexpr uint32_t kMaxSegmentedDownload = 16u * 1024u * 1024u;
constexpr uint8_t kEmcyLength = 8;
/// Emergency a node sends for a scripted fault: generic error, error register bit 0.
constexpr uint16_t kFaultEmergencyCode = 0x1000;
constexpr uint8_t kFaultErrorRegister = 0x01;
/// A flooding node catches up on at most this much time in one poll.
constexpr uint32_t kMaxFloodCatchUpMs = 100;

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

VSdoFault FaultAt(VSdoFault::Kind kind, uint16_t index, uint8_t subIndex, unsigned request) {
    VSdoFault f;
    f.kind = kind;
    f.request = request;
    f.index = index;
    f.subIndex = subIndex;
    return f;
}

QbxFrame MakeFrame(uint32_t id, std::initializer_list<uint8_t> data, bool remote) {
    QbxFrame f{};
    f.id = id;
    f.flags = remote ? kQbxFlagRemote : 0;
    f.length = static_cast<uint16_t>(std::min<size_t>(data.size(), 8));
    std::copy_n(data.begin(), f.length, f.data);
    return f;
}

VSimNode::VSimNode(uint8_t nodeId, VSimClock& clock, uint32_t bitRate)
    : mNodeId(nodeId), mClock(clock), mBitRate(bitRate) {}

VSimNode::~VSimNode() {
    if (mBus)
        mBus->Detach(this);
}

void VSimNode::AttachTo(qbx::VLocalBus& bus) {
    if (mBus)
        mBus->Detach(this);
    mBus = &bus;
    bus.Attach(this);
}

void VSimNode::PowerOn() {
    mPowered = true;
    BootUp();
}

void VSimNode::BootUp() {
    mState = kNmtStateBootUp;
    mGuardToggle = 0;
    EndTransfer();
    Transmit(MakeFrame(kCobErrCtlBase + mNodeId, {kNmtStateBootUp}));
    mState = kNmtStatePreOperational;
}

void VSimNode::SetFlood(std::vector<QbxFrame> frames, unsigned framesPerMs) {
    mFlood = std::move(frames);
    mFloodPerMs = framesPerMs;
    mFloodNext = 0;
    mFloodSince = mClock.Now();
}

void VSimNode::Flood() {
    if (mFlood.empty() || mFloodPerMs == 0 || !mPowered)
        return;
    const uint32_t now = mClock.Now();
    if (now - mFloodSince > kMaxFloodCatchUpMs)
        mFloodSince = now - kMaxFloodCatchUpMs;
    for (; mFloodSince != now; ++mFloodSince)
        for (unsigned i = 0; i < mFloodPerMs; ++i) {
            const QbxFrame& f = mFlood[mFloodNext++ % mFlood.size()];
            if (mSink)
                mSink(f);
            else if (mBus)
                mBus->Send(this, f, mBitRate);
        }
}

void VSimNode::Poll() {
    Flood();
    OnPoll();
    while (!mOut.empty() && static_cast<int32_t>(mClock.Now() - mOut.front().due) >= 0) {
        QbxFrame f = mOut.front().frame;
        mOut.pop_front();
        if (mSink)
            mSink(f);
        else if (mBus)
            mBus->Send(this, f, mBitRate);
    }
}

void VSimNode::Transmit(const QbxFrame& frame, uint32_t delayMs) {
    if (delayMs == 0 && mOut.empty()) {
        if (mSink)
            mSink(frame);
        else if (mBus)
            mBus->Send(this, frame, mBitRate);
        return;
    }
    mOut.push_back({mClock.Now() + delayMs, frame});
}

void VSimNode::SendEmergency(uint16_t code, uint8_t errorRegister, const uint8_t* extra) {
    QbxFrame f{};
    f.id = kCobEmcyBase + mNodeId;
    f.length = kEmcyLength;
    f.data[0] = static_cast<uint8_t>(code);
    f.data[1] = static_cast<uint8_t>(code >> 8);
    f.data[2] = errorRegister;
    if (extra)
        std::memcpy(f.data + 3, extra, 5);
    Transmit(f);
}

void VSimNode::OnFrame(const QbxFrame& f) {
    if (!mPowered || mSilent)
        return;
    if (f.flags & kQbxFlag29Bit) {
        OnOtherFrame(f);
        return;
    }
    if (f.id == kCobNmt) {
        HandleNmt(f);
        return;
    }
    if (f.id == uint32_t(kCobErrCtlBase + mNodeId) && (f.flags & kQbxFlagRemote)) {
        HandleGuard(f);
        return;
    }
    if (f.id == uint32_t(kCobSdoRxBase + mNodeId) && !(f.flags & kQbxFlagRemote)) {
        HandleSdo(f);
        return;
    }
    OnOtherFrame(f);
}

void VSimNode::HandleNmt(const QbxFrame& f) {
    if (f.length < 2 || (f.data[1] != 0 && f.data[1] != mNodeId))
        return;
    switch (f.data[0]) {
    case kNmtStart:
        mState = kNmtStateOperational;
        break;
    case kNmtStop:
        mState = kNmtStateStopped;
        EndTransfer();
        break;
    case kNmtEnterPreOperational:
        mState = kNmtStatePreOperational;
        break;
    case kNmtResetNode:
        OnReset(true);
        BootUp();
        break;
    case kNmtResetCommunication:
        OnReset(false);
        BootUp();
        break;
    default:
        break;
    }
}

void VSimNode::HandleGuard(const QbxFrame& f) {
    ++mGuardRequests;
    if (mGuardSilent)
        return;
    uint8_t state = mReportedOverride >= 0 ? static_cast<uint8_t>(mReportedOverride) : mState;
    uint8_t b = static_cast<uint8_t>((mGuardToggle ? kGuardToggleBit : 0) | (state & 0x7F));
    if (!mGuardToggleStuck)
        mGuardToggle ^= 1;
    if (mDropGuard > 0) {
        --mDropGuard;
        return;
    }
    Transmit(MakeFrame(kCobErrCtlBase + mNodeId, {b}), mDelay);
}

bool VSimNode::TakeFault(VSdoFault& out) {
    if (mFaults.empty())
        return false;
    out = mFaults.front();
    mFaults.pop_front();
    return true;
}

bool VSimNode::FaultDue(unsigned request, uint16_t index, uint8_t subIndex) const {
    if (mFaults.empty())
        return false;
    const VSdoFault& f = mFaults.front();
    return f.request == request && (f.index == 0 || (f.index == index && f.subIndex == subIndex));
}

void VSimNode::SendSdo(const uint8_t data[8], uint32_t extraDelayMs) {
    QbxFrame f{};
    f.id = kCobSdoTxBase + mNodeId;
    f.length = kSdoFrameLength;
    std::memcpy(f.data, data, 8);
    Transmit(f, mDelay + extraDelayMs);
}

void VSimNode::Answer(uint8_t r[8], const VSdoFault* fault) {
    using Kind = VSdoFault::Kind;
    uint32_t late = 0;
    bool twice = false;
    if (fault) {
        switch (fault->kind) {
        case Kind::WrongToggle:
            r[0] ^= kSdoToggleBit;
            break;
        case Kind::WrongCommand:
            r[0] = fault->command;
            break;
        case Kind::WrongIndex: {
            const uint16_t next = static_cast<uint16_t>((r[1] | r[2] << 8) + 1);
            r[1] = static_cast<uint8_t>(next);
            r[2] = static_cast<uint8_t>(next >> 8);
            break;
        }
        case Kind::WrongSubIndex:
            ++r[3];
            break;
        case Kind::Twice:
            twice = true;
            break;
        case Kind::Late:
            late = fault->delayMs;
            break;
        case Kind::WrongSize:
            if ((r[0] & kSdoCommandMask) == kSdoScsInitUpload && (r[0] & kSdoSizeBit) &&
                !(r[0] & kSdoExpeditedBit)) {
                const uint32_t size = GetU32(r + 4) + static_cast<uint32_t>(fault->sizeDelta);
                for (int i = 0; i < 4; ++i)
                    r[4 + i] = static_cast<uint8_t>(size >> (8 * i));
            }
            break;
        default:
            break;
        }
    }
    SendSdo(r, late);
    if (twice)
        SendSdo(r, fault->delayMs);
}

void VSimNode::SdoAbort(uint16_t index, uint8_t sub, uint32_t code) {
    uint8_t d[8] = {kSdoCsAbort, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
                    sub};
    for (int i = 0; i < 4; ++i)
        d[4 + i] = static_cast<uint8_t>(code >> (8 * i));
    SendSdo(d);
    EndTransfer();
}

void VSimNode::EndTransfer() {
    mTransfer = Transfer::None;
    mData.clear();
    mOffset = 0;
    mToggle = 0;
    mRequest = 0;
}

void VSimNode::HandleSdo(const QbxFrame& f) {
    if (f.length != kSdoFrameLength || mState == kNmtStateStopped)
        return;
    ++mSdoRequests;
    const uint8_t* d = f.data;
    uint8_t cmd = d[0];
    uint8_t group = cmd & kSdoCommandMask;
    if (group == kSdoCsAbort) {
        mAbortsReceived.push_back(GetU32(d + 4));
        EndTransfer();
        return;
    }
    bool initiate = group == kSdoCcsInitDownload || group == kSdoCcsInitUpload;
    uint16_t index = initiate ? static_cast<uint16_t>(d[1] | d[2] << 8) : mIndex;
    uint8_t sub = initiate ? d[3] : mSub;
    unsigned request = initiate ? 0 : mRequest + 1;

    VSdoFault fault;
    const VSdoFault* answerFault = nullptr; // a fault that changes the answer itself
    if (FaultDue(request, index, sub)) {
        TakeFault(fault);
        switch (fault.kind) {
        case VSdoFault::Kind::Abort:
            SdoAbort(index, sub, fault.abortCode);
            return;
        case VSdoFault::Kind::Silence:
            return;
        case VSdoFault::Kind::GoSilent:
            mSilent = true;
            return;
        case VSdoFault::Kind::BootUp:
            BootUp(); // the request reaches a node that knows no transfer
            break;
        case VSdoFault::Kind::Emergency:
            SendEmergency(kFaultEmergencyCode, kFaultErrorRegister);
            break;
        case VSdoFault::Kind::Garbage: {
            uint8_t g[8] = {kGarbageCommand, static_cast<uint8_t>(index),
                            static_cast<uint8_t>(index >> 8), sub};
            SendSdo(g);
            EndTransfer();
            return;
        }
        case VSdoFault::Kind::ShortFrame: {
            QbxFrame s{};
            s.id = kCobSdoTxBase + mNodeId;
            s.length = kShortFrameLength;
            s.data[0] = kSdoScsInitDownload;
            Transmit(s, mDelay);
            EndTransfer();
            return;
        }
        default:
            answerFault = &fault;
            break;
        }
    }
    auto respond = [&](uint8_t r[8]) { Answer(r, answerFault); };

    switch (group) {
    case kSdoCcsInitDownload: {
        EndTransfer();
        mIndex = index;
        mSub = sub;
        uint8_t r[8] = {kSdoScsInitDownload, d[1], d[2], d[3]};
        if (cmd & kSdoExpeditedBit) {
            uint32_t n =
                (cmd & kSdoSizeBit)
                    ? kSdoExpeditedData - ((cmd >> kSdoInitUnusedShift) & kSdoInitUnusedMask)
                    : kSdoExpeditedData;
            std::vector<uint8_t> data(d + 4, d + 4 + n);
            if (!(cmd & kSdoSizeBit)) {
                // Without a size the object's own length counts.
                if (const VSimObject* o = mOd.Find(index, sub); o && !o->maxSize)
                    data.resize(std::min<size_t>(o->value.size(), data.size()));
            }
            if (uint32_t a = mOd.Write(index, sub, data)) {
                SdoAbort(index, sub, a);
                return;
            }
            mLastDownload = data;
            respond(r);
            return;
        }
        mSized = (cmd & kSdoSizeBit) != 0;
        mExpected = mSized ? GetU32(d + 4) : 0;
        if (uint32_t a = mOd.CheckWrite(index, sub, mExpected, mSized)) {
            SdoAbort(index, sub, a);
            return;
        }
        mTransfer = Transfer::Download;
        respond(r);
        return;
    }
    case kSdoCcsDownloadSegment: {
        if (mTransfer != Transfer::Download) {
            SdoAbort(index, sub, kAbortCommand);
            return;
        }
        mRequest = request;
        uint8_t toggle = (cmd & kSdoToggleBit) ? 1 : 0;
        if (toggle != mToggle) {
            SdoAbort(index, sub, kAbortToggle);
            return;
        }
        uint32_t n = kSdoSegmentData - ((cmd >> kSdoSegUnusedShift) & kSdoSegUnusedMask);
        mData.insert(mData.end(), d + 1, d + 1 + n);
        if (mData.size() > kMaxSegmentedDownload || (mSized && mData.size() > mExpected)) {
            SdoAbort(index, sub, kAbortTypeLength);
            return;
        }
        uint8_t r[8] = {
            static_cast<uint8_t>(kSdoScsDownloadSegment | (toggle ? kSdoToggleBit : 0))};
        if (cmd & kSdoLastBit) {
            if (mSized && mData.size() != mExpected) {
                SdoAbort(index, sub, kAbortTypeLength);
                return;
            }
            if (uint32_t a = mOd.Write(index, sub, mData)) {
                SdoAbort(index, sub, a);
                return;
            }
            mLastDownload = mData;
            EndTransfer();
            respond(r);
            return;
        }
        mToggle ^= 1;
        respond(r);
        return;
    }
    case kSdoCcsInitUpload: {
        EndTransfer();
        mIndex = index;
        mSub = sub;
        std::vector<uint8_t> value;
        if (uint32_t a = mOd.Read(index, sub, value)) {
            SdoAbort(index, sub, a);
            return;
        }
        uint32_t n = static_cast<uint32_t>(value.size());
        if (n >= 1 && n <= kSdoExpeditedData && mExpeditedUploads) {
            uint8_t r[8] = {static_cast<uint8_t>(kSdoScsInitUpload | kSdoExpeditedBit |
                                                 kSdoSizeBit |
                                                 ((kSdoExpeditedData - n) << kSdoInitUnusedShift)),
                            d[1], d[2], d[3]};
            std::memcpy(r + 4, value.data(), n);
            respond(r);
            return;
        }
        mTransfer = Transfer::Upload;
        mData = std::move(value);
        uint8_t r[8] = {kSdoScsInitUpload, d[1], d[2], d[3]};
        if (mSizeIndicated) {
            r[0] |= kSdoSizeBit;
            for (int i = 0; i < 4; ++i)
                r[4 + i] = static_cast<uint8_t>(n >> (8 * i));
        }
        respond(r);
        return;
    }
    case kSdoCcsUploadSegment: {
        if (mTransfer != Transfer::Upload) {
            SdoAbort(index, sub, kAbortCommand);
            return;
        }
        mRequest = request;
        uint8_t toggle = (cmd & kSdoToggleBit) ? 1 : 0;
        if (toggle != mToggle) {
            SdoAbort(index, sub, kAbortToggle);
            return;
        }
        uint32_t left = static_cast<uint32_t>(mData.size()) - mOffset;
        uint32_t n = std::min<uint32_t>(left, kSdoSegmentData);
        bool last = left <= kSdoSegmentData;
        uint8_t r[8] = {static_cast<uint8_t>((toggle ? kSdoToggleBit : 0) |
                                             ((kSdoSegmentData - n) << kSdoSegUnusedShift) |
                                             (last ? kSdoLastBit : 0))};
        if (n)
            std::memcpy(r + 1, mData.data() + mOffset, n);
        mOffset += n;
        if (last)
            EndTransfer();
        else
            mToggle ^= 1;
        respond(r);
        return;
    }
    default:
        SdoAbort(index, sub, kAbortCommand);
        return;
    }
}

VSimProbe::VSimProbe(qbx::VLocalBus& bus, uint32_t bitRate) : mBus(bus), mBitRate(bitRate) {
    mBus.Attach(this);
}

VSimProbe::~VSimProbe() {
    mBus.Detach(this);
}

void VSimProbe::OnFrame(const QbxFrame& frame) {
    mFrames.push_back(frame);
    if (onFrame)
        onFrame(frame);
}

void VSimProbe::Send(const QbxFrame& frame, uint32_t bitRate) {
    mBus.Send(this, frame, bitRate);
}

std::vector<QbxFrame> VSimProbe::On(uint32_t id) const {
    std::vector<QbxFrame> out;
    for (const QbxFrame& f : mFrames)
        if (f.id == id)
            out.push_back(f);
    return out;
}

std::vector<std::vector<uint8_t>> VSimProbe::DataOn(uint32_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (const QbxFrame& f : On(id))
        out.emplace_back(f.data, f.data + f.length);
    return out;
}

} // namespace zelsim
