// In-process CAN bus for tests and the driver channel on it.

#include "libs/qbxdrv/qbx_local.h"
#include "libs/qbxdrv/qbx_backend.h"

#include <algorithm>
#include <array>

namespace qbx {

VLocalBus& VLocalBus::Get(int number) {
    static std::array<VLocalBus, kMaxBusNumber + 1> buses;
    if (number < 0 || number > kMaxBusNumber)
        number = 0;
    return buses[static_cast<size_t>(number)];
}

void VLocalBus::Attach(VLocalStation* station) {
    if (station && std::find(mStations.begin(), mStations.end(), station) == mStations.end())
        mStations.push_back(station);
}

void VLocalBus::Detach(VLocalStation* station) {
    mStations.erase(std::remove(mStations.begin(), mStations.end(), station), mStations.end());
    for (auto& p : mPending)
        if (p.from == station)
            p.from = nullptr;
}

void VLocalBus::Send(const VLocalStation* from, const QbxFrame& frame, uint32_t bitRate) {
    mPending.push_back({from, frame, bitRate});
    if (mDelivering)
        return;
    mDelivering = true;
    while (!mPending.empty()) {
        Pending p = mPending.front();
        mPending.pop_front();
        ++mFrameCount;
        // Index loop: a station may attach or detach others while it handles a frame.
        for (size_t i = 0; i < mStations.size(); ++i) {
            VLocalStation* s = mStations[i];
            if (s == p.from)
                continue;
            uint32_t rate = s->BitRate();
            if (rate != 0 && rate != p.bitRate)
                continue;
            s->OnFrame(p.frame);
        }
    }
    mDelivering = false;
}

void VLocalBus::RefuseSends(unsigned count, uint32_t code) {
    mRefusals = count;
    mRefusalCode = code;
}

void VLocalBus::InjectReceiveError(uint32_t code) {
    mReceiveError = code;
}

void VLocalBus::SetReceiveCapacity(size_t frames) {
    mReceiveCapacity = frames ? frames : 1;
}

void VLocalBus::Reset() {
    mStations.clear();
    mPending.clear();
    mRefusals = 0;
    mRefusalCode = kQbxErrBusy;
    mReceiveError = 0;
    mReceiveCapacity = 8192;
    mFrameCount = 0;
}

bool VLocalBus::TakeRefusal(uint32_t& code) {
    if (mRefusals == 0)
        return false;
    --mRefusals;
    code = mRefusalCode;
    return true;
}

bool VLocalBus::TakeReceiveError(uint32_t& code) {
    if (mReceiveError == 0)
        return false;
    code = mReceiveError;
    mReceiveError = 0;
    return true;
}

namespace {

/// The driver channel on an in-process bus.
class VLocalChannel : public VBackend, public VLocalStation {
public:
    explicit VLocalChannel(VLocalBus& bus) : mBus(bus) { mBus.Attach(this); }
    ~VLocalChannel() override { mBus.Detach(this); }

    uint32_t SetBitRate(uint32_t bitRate) override {
        mBitRate = bitRate;
        return kQbxOk;
    }
    uint32_t Start() override {
        mStarted = true;
        return kQbxOk;
    }
    uint32_t Stop() override {
        mStarted = false;
        mQueue.clear();
        return kQbxOk;
    }
    uint32_t Send(const QbxFrame& frame) override {
        uint32_t code = 0;
        if (mBus.TakeRefusal(code))
            return code;
        mBus.Send(this, frame, mBitRate);
        return kQbxOk;
    }
    uint32_t Receive(QbxFrame& frame) override {
        uint32_t code = 0;
        if (mBus.TakeReceiveError(code))
            return code;
        if (mOverflow) {
            mOverflow = false;
            return kQbxErrRxOverflow;
        }
        if (mQueue.empty())
            return kQbxErrEmpty;
        frame = mQueue.front();
        mQueue.pop_front();
        return kQbxOk;
    }
    const char* Name() const override { return "qbxdrv in-process bus"; }
    uint32_t Type() const override { return kQbxDriverTypeInProcess; }

    void OnFrame(const QbxFrame& frame) override {
        if (!mStarted)
            return;
        if (mQueue.size() >= mBus.ReceiveCapacity()) {
            mOverflow = true;
            return;
        }
        mQueue.push_back(frame);
    }
    // Until traffic starts the channel hears nothing, whatever the rate.
    uint32_t BitRate() const override { return mStarted ? mBitRate : kDeaf; }

private:
    static constexpr uint32_t kDeaf = 0xFFFFFFFF;
    VLocalBus& mBus;
    uint32_t mBitRate = kDeaf;
    bool mStarted = false;
    bool mOverflow = false;
    std::deque<QbxFrame> mQueue;
};

} // namespace

std::unique_ptr<VBackend> OpenInProcess(int bus, uint32_t& error) {
    error = kQbxOk;
    return std::make_unique<VLocalChannel>(VLocalBus::Get(bus));
}

} // namespace qbx
