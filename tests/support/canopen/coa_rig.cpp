// Test rig of the master core over the in-process bus.

#include "coa_rig.h"

#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"

#include <cstring>

namespace zelsim {

namespace {
VCoaRig* gCoaRig = nullptr;
constexpr uint32_t kStartQueryWaitMs = 3000;
constexpr size_t kMaxCopiedData = 1u << 20;
} // namespace

VCoaRig::VCoaRig(const VCoaRigOptions& options)
    : mOptions(options), mLoop(options.clockStart, true) {
    gCoaRig = this;
    Bus().Reset();
    coa_SetEventCallback(EventCallback);
    coa_SetFileDirectory(options.fileDirectory.empty() ? nullptr : options.fileDirectory.c_str());
    CoaSettings settings{options.ownNodeId, mOptions.deviceName.c_str(),
                         mOptions.softwareVersion.c_str(), 0};
    coa_SetSettings(&settings);
    char block[kQbxInterfaceTextSize + 16] = {};
    std::string text = "inproc:" + std::to_string(options.bus);
    std::memcpy(block, text.c_str(), text.size());
    mOk = coa_Init(options.kbit, options.sdoTimeoutMs, "zel tests", 0, block, nullptr) != 0;
    mLoop.RestartTimer();
}

VCoaRig::~VCoaRig() {
    coa_Exit();
    coa_SetEventCallback(nullptr);
    coa_SetFileDirectory(nullptr);
    mLoop.ClearNodes();
    Bus().Reset();
    if (gCoaRig == this)
        gCoaRig = nullptr;
}

qbx::VLocalBus& VCoaRig::Bus() {
    return qbx::VLocalBus::Get(mOptions.bus);
}

bool VCoaRig::StartAsMaster(bool proceed) {
    if (!coa_Start())
        return false;
    size_t from = events.size();
    auto asked = [&]() {
        for (size_t i = from; i < events.size(); ++i)
            if (events[i].record.type == kCoaEvStartQuery)
                return true;
        return false;
    };
    if (!RunUntil(asked, kStartQueryWaitMs))
        return false;
    coa_AnswerStartQuery(1, proceed ? 1 : 0);
    return coa_IsRunning() != 0;
}

VSimNode& VCoaRig::AddNode(uint8_t id) {
    return mLoop.Add(std::make_unique<VSimNode>(id, mLoop.Clock(), mOptions.kbit * 1000), Bus(),
                     true);
}

VSimLssNode& VCoaRig::AddLssNode(uint8_t id, const VLssAddress& address) {
    return mLoop.Add(
        std::make_unique<VSimLssNode>(id, mLoop.Clock(), address, mOptions.kbit * 1000), Bus(),
        true);
}

void VCoaRig::Advance(uint32_t ms) {
    mLoop.Advance(ms);
}

bool VCoaRig::RunUntil(const std::function<bool()>& done, uint32_t maxMs) {
    return mLoop.RunUntil(done, maxMs);
}

std::vector<VCoaSeen> VCoaRig::Of(uint32_t type) const {
    std::vector<VCoaSeen> out;
    for (const VCoaSeen& e : events)
        if (e.record.type == type)
            out.push_back(e);
    return out;
}

void VCoaRig::EventCallback(CoaEvent* event) {
    if (!gCoaRig || !event)
        return;
    VCoaSeen seen{*event, {}, mclk_TickCount()};
    const SdoData& d = event->sdo;
    if (d.data && d.length <= d.size && d.length <= kMaxCopiedData)
        seen.data.assign(d.data, d.data + d.length);
    gCoaRig->events.push_back(seen);
    if (gCoaRig->onEvent)
        gCoaRig->onEvent(event);
    if (!gCoaRig->holdRecords)
        event->inUse = 0;
}

} // namespace zelsim
