// Test rig for the master library over the in-process bus.

#include "master_rig.h"

#include "master/frames/canq.h"
#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"

#include <cstring>
#include <string>

namespace zelsim {

namespace {
VMasterRig* gRig = nullptr;
constexpr uint32_t kRigMaxBuffer = 64u * 1024u * 1024u;
} // namespace

void VRigBuffer::Resize(uint32_t size) {
    store.resize(size ? size : 1);
    sdo.data = store.data();
    sdo.size = static_cast<uint32_t>(store.size());
}

void VRigBuffer::Set(const std::vector<uint8_t>& data) {
    if (data.size() > store.size())
        Resize(static_cast<uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), store.begin());
    sdo.length = static_cast<uint32_t>(data.size());
}

std::vector<uint8_t> VRigBuffer::Data() const {
    uint32_t n = std::min<uint32_t>(sdo.length, static_cast<uint32_t>(store.size()));
    return std::vector<uint8_t>(store.begin(), store.begin() + n);
}

VMasterRig::VMasterRig(const VRigOptions& options)
    : mOptions(options), mLoop(options.clockStart, options.fakeClock) {
    gRig = this;
    Bus().Reset();
    char block[kQbxInterfaceTextSize + 16] = {};
    std::string text = "inproc:" + std::to_string(options.bus);
    std::memcpy(block, text.c_str(), text.size());
    if (!nm_BoardInit(0, block, "zel tests"))
        return;
    nm_SelectPollMode(kNmPollBoth);
    mHandle = nm_Lock();
    if (!mHandle)
        return;
    if (!nm_MeasureInit(nullptr, options.kbit, mHandle))
        return;
    if (!nm_SetMainTimer(nullptr, VRigLoop::kTimerPeriodMs, kNmTimerWindows))
        return;
    if (!nm_SdoInit(SdoCallback, options.sdoTimeoutMs, 0))
        return;
    nm_SetReceiveMode(kRxModeUnregistered);
    if (!nm_MeasureStart(mHandle))
        return;
    mLoop.RestartTimer();
    mOk = true;
}

VMasterRig::~VMasterRig() {
    nm_SdoExit();
    nm_KillMainTimer();
    if (mHandle)
        nm_Unlock(mHandle);
    nm_ShutDown();
    mLoop.ClearNodes();
    Bus().Reset();
    if (gRig == this)
        gRig = nullptr;
}

qbx::VLocalBus& VMasterRig::Bus() {
    return qbx::VLocalBus::Get(mOptions.bus);
}

VSimNode& VMasterRig::AddNode(uint8_t id, bool powerOn) {
    return mLoop.Add(std::make_unique<VSimNode>(id, mLoop.Clock(), mOptions.kbit * 1000), Bus(),
                     powerOn);
}

uint16_t VMasterRig::Open(uint8_t node, VRigBuffer& buffer, bool server) {
    int ch = nm_SdoOpen(&buffer.sdo, server ? 1 : 0, mHandle, node);
    if (ch > 0)
        mBuffers[static_cast<uint16_t>(ch)] = &buffer;
    return static_cast<uint16_t>(ch);
}

void VMasterRig::Advance(uint32_t ms) {
    mLoop.Advance(ms);
}

bool VMasterRig::RunUntil(const std::function<bool()>& done, uint32_t maxMs) {
    return mLoop.RunUntil(done, maxMs);
}

void VMasterRig::PumpOnce() {
    mLoop.PollNodes();
    nm_PollReceive();
    nm_IdleTick(nullptr);
}

std::vector<uint32_t> VMasterRig::EndsOf(uint16_t channel) const {
    std::vector<uint32_t> out;
    for (const SdoEvent& e : events)
        if (e.channel == channel &&
            (e.status == kSdoStFailed || e.status == kSdoStAborted ||
             e.status == kSdoStServerUploadDone || e.status == kSdoStServerDownloadDone ||
             e.status == kSdoStUploadDone || e.status == kSdoStDownloadDone ||
             e.status == kSdoStAbortedByMaster))
            out.push_back(e.status);
    return out;
}

int VMasterRig::SdoCallback(uint32_t status, uint16_t channel) {
    if (!gRig)
        return 1;
    gRig->events.push_back({status, channel, mclk_TickCount()});
    if (gRig->onSdo)
        return gRig->onSdo(status, channel);
    return gRig->DefaultSdo(status, channel);
}

int VMasterRig::DefaultSdo(uint32_t status, uint16_t channel) {
    if (status != kSdoStUploadSizeKnown)
        return 1;
    auto it = mBuffers.find(channel);
    if (it == mBuffers.end())
        return 1;
    VRigBuffer& b = *it->second;
    uint32_t want = b.sdo.length;
    if (want > kRigMaxBuffer)
        return 0;
    if (want > b.sdo.size)
        b.Resize(want);
    return 1;
}

} // namespace zelsim
