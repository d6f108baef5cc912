// LSS master sequences of the master core.

#include "master/coa/coalss.h"

#include "include/canopen/canopen_defs.h"
#include "master/coa/coa.h"
#include "master/coa/coatimer.h"
#include "master/services/guard.h"
#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"

#include <algorithm>
#include <iterator>

using namespace canopen;

namespace {

struct VLssState {
    int timer = 0;        ///< 0 = no sequence running
    uint8_t expected = 0; ///< answer specifier awaited by the node-id sequence
    uint8_t newNodeId = 0;
    uint32_t kbit = 0; ///< new bit rate of the bit-rate sequence
    uint16_t switchDelay = 0;
};

VLssState gLss;

constexpr uint8_t kLssBitTimingTable = 0;
constexpr uint32_t kNoTimerCode = kCoaErrNoMemory;

void Pause() {
    mclk_Sleep(kLssPauseMs);
}

/// Sends one LSS frame: specifier, then up to seven parameter bytes.
bool Send(uint8_t specifier, std::initializer_list<uint8_t> bytes = {}) {
    uint8_t d[kLssFrameLength] = {specifier};
    size_t i = 1;
    for (uint8_t b : bytes)
        if (i < kLssFrameLength)
            d[i++] = b;
    return coa_SendFrame(kCobLssMaster, 0, kLssFrameLength, d) != 0;
}

bool SendU32(uint8_t specifier, uint32_t v) {
    return Send(specifier, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                            static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)});
}

bool SwitchGlobal(uint8_t mode) {
    return Send(kLssSwitchGlobal, {mode});
}

/// Brings every node back out of configuration mode into pre-operational.
void Release() {
    SwitchGlobal(kLssModeWaiting);
    coa_SendNmt(0, kNgCmdPreOperational);
}

/// Ends the running sequence as a failure: the nodes leave configuration mode, event 5 carries
/// the error (kept across the release frames).
void Fail(ErrorPair why) {
    coatimer_Cancel(&gLss.timer);
    gLss.timer = 0;
    gLss.expected = 0;
    Release();
    coa_SetLastError(why);
    coa_PostEvent(0, kCoaEvError, 0);
}

void FailCore(uint32_t code) {
    Fail({kErrClassCore, code});
}

void FailLast() {
    ErrorPair e = coa_GetLastError();
    if (IsSuccess(e))
        e = {kErrClassLibrary, kErrTxQueueFull};
    Fail(e);
}

// ---- bit rate ----

void BitRateStore(uint32_t);

void BitRateSwitch(uint32_t) {
    gLss.timer = 0;
    if (!nm_MeasureRestart(gLss.kbit, nm_Handle())) {
        ErrorPair e{};
        nm_GetLastError(&e);
        Fail(e);
        return;
    }
    coa_PostEvent(0, kCoaEvLssBitRate, gLss.kbit);
    gLss.timer = coatimer_Set(gLss.switchDelay, BitRateStore, 0);
    if (!gLss.timer)
        FailCore(kNoTimerCode);
}

void BitRateActivate(uint32_t) {
    gLss.timer = 0;
    if (!Send(kLssActivateBitTiming, {static_cast<uint8_t>(gLss.switchDelay),
                                      static_cast<uint8_t>(gLss.switchDelay >> 8)})) {
        FailLast();
        return;
    }
    gLss.timer = coatimer_Set(gLss.switchDelay, BitRateSwitch, 0);
    if (!gLss.timer)
        FailCore(kNoTimerCode);
}

void BitRateStore(uint32_t) {
    gLss.timer = 0;
    if (!Send(kLssStore)) {
        FailLast();
        return;
    }
    Pause();
    if (!SwitchGlobal(kLssModeWaiting)) {
        FailLast();
        return;
    }
    Pause();
    coa_SendNmt(0, kNgCmdPreOperational);
    Pause();
    coa_PostEvent(0, kCoaEvLssDone, 0);
}

// ---- node id ----

void NodeIdTimeout(uint32_t) {
    gLss.timer = 0;
    FailCore(kCoaErrLssNoSlave);
}

bool ArmAnswerTimeout() {
    gLss.timer = coatimer_Set(kLssAnswerTimeoutMs, NodeIdTimeout, 0);
    return gLss.timer != 0;
}

void NodeIdFinish() {
    coatimer_Cancel(&gLss.timer);
    gLss.timer = 0;
    gLss.expected = 0;
    if (!Send(kLssStore)) {
        FailLast();
        return;
    }
    Pause();
    SwitchGlobal(kLssModeWaiting);
    coa_SendNmt(0, kNgCmdPreOperational);
    coa_PostEvent(0, kCoaEvLssDone, 0);
}

bool IsErrorAnswer(uint8_t specifier) {
    switch (specifier) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 0x12:
    case kLssConfigureBitTiming:
    case kLssActivateBitTiming:
    case kLssStore:
        return true;
    default:
        return false;
    }
}

} // namespace

int coa_LssConfigureBitRate(uint32_t kbit, uint32_t switchDelayMs) {
    auto it = std::find(std::begin(kLssBitRates), std::end(kLssBitRates), kbit);
    if (it == std::end(kLssBitRates))
        return coa_SetError(kCoaErrLssBitRate);
    if (gLss.timer)
        return coa_SetError(kCoaErrSdoBusy);
    uint8_t index = static_cast<uint8_t>(it - std::begin(kLssBitRates));
    gLss = VLssState{};
    gLss.kbit = kbit;
    gLss.switchDelay = static_cast<uint16_t>(
        std::min<uint32_t>(std::max(switchDelayMs, kLssMinSwitchDelayMs), UINT16_MAX));
    gLss.timer = coatimer_Set(kLssFirstStepMs, BitRateActivate, 0);
    if (!gLss.timer)
        return coa_SetError(kCoaErrNoMemory);
    bool ok = coa_SendNmt(0, kNgCmdStop);
    Pause();
    ok = ok && SwitchGlobal(kLssModeConfiguration);
    Pause();
    ok = ok && Send(kLssConfigureBitTiming, {kLssBitTimingTable, index});
    if (!ok) {
        // Nothing may follow a sequence that did not go out whole.
        ErrorPair e = coa_GetLastError();
        coatimer_Cancel(&gLss.timer);
        gLss.timer = 0;
        Release();
        coa_SetLastError(e);
        return 0;
    }
    return 1;
}

int coa_LssConfigureNodeId(uint32_t vendorId, uint32_t productCode, uint32_t revision,
                           uint32_t serial, uint8_t newNodeId) {
    if (newNodeId < kMinNodeId || newNodeId > kMaxNodeId)
        return coa_SetError(kCoaErrParameter);
    if (gLss.timer)
        return coa_SetError(kCoaErrSdoBusy);
    gLss = VLssState{};
    gLss.newNodeId = newNodeId;
    auto failNow = [](ErrorPair e) {
        Release();
        coa_SetLastError(e);
        coa_PostEvent(0, kCoaEvError, 0);
        return 0;
    };
    bool ok = coa_SendNmt(0, kNgCmdStop);
    Pause();
    ok = ok && SwitchGlobal(kLssModeWaiting);
    if (!ok) {
        ErrorPair e = coa_GetLastError();
        coa_SendNmt(0, kNgCmdPreOperational);
        coa_SetLastError(e);
        coa_PostEvent(0, kCoaEvError, 0);
        return 0;
    }
    const uint8_t specifiers[] = {kLssSelectVendor, kLssSelectProduct, kLssSelectRevision,
                                  kLssSelectSerial};
    const uint32_t values[] = {vendorId, productCode, revision, serial};
    for (size_t i = 0; i < std::size(specifiers); ++i) {
        Pause();
        if (!SendU32(specifiers[i], values[i]))
            return failNow(coa_GetLastError());
    }
    gLss.expected = kLssSelectiveAnswer;
    if (!ArmAnswerTimeout()) {
        gLss.expected = 0;
        return failNow({kErrClassCore, kCoaErrNoMemory});
    }
    return 1;
}

bool coalss_Running() {
    return gLss.timer != 0;
}

void coalss_OnAnswer(const L2Frame& frame) {
    if (!gLss.timer)
        return;
    uint8_t specifier = frame.data[0];
    uint8_t error = frame.data[1];
    if (specifier == kLssSelectiveAnswer && gLss.expected == kLssSelectiveAnswer) {
        coatimer_Cancel(&gLss.timer);
        gLss.timer = 0;
        if (!Send(kLssConfigureNodeId, {gLss.newNodeId})) {
            FailLast();
            return;
        }
        gLss.expected = kLssConfigureNodeId;
        if (!ArmAnswerTimeout())
            FailCore(kCoaErrNoMemory);
        return;
    }
    if (specifier == kLssConfigureNodeId && gLss.expected == kLssConfigureNodeId) {
        if (error == 0)
            NodeIdFinish();
        else
            FailCore(kCoaErrLssNoSlave);
        return;
    }
    if (IsErrorAnswer(specifier) && error != 0)
        FailCore(kCoaErrLssNoSlave);
}

void coalss_Reset() {
    coatimer_Cancel(&gLss.timer);
    gLss = VLssState{};
}
