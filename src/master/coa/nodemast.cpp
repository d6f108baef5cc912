// Entry layer of the master library over the driver-access library.

#include "master/coa/nodemast.h"

#include "libs/qbxdrv/qbxdrv.h"
#include "master/frames/canq.h"
#include "master/services/guard.h"
#include "master/frames/massert.h"
#include "master/frames/mclock.h"

namespace {

using ReceiveFn = int (*)();

struct VNmState {
    ErrorPair lastError = kErrorPairOk;
    int32_t handle = 0;
    bool timerRunning = false;
    int mainSlot = 0;
    ReceiveFn timerReceive = nullptr;
    ReceiveFn pumpReceive = nullptr;
    NmSdoCallback sdoCallback = nullptr;
    NmGuardCallback guardCallback = nullptr;
    NmL2Callback l2Callback = nullptr;
    uint32_t idleTime = 0;
    NmTimerStartFn timerStart = nullptr;
    NmTimerStopFn timerStop = nullptr;
};

VNmState gNm;

constexpr uint32_t kKbit = 1000;
constexpr uint32_t kDriverVersionMarker = 5;

int SetError(uint32_t cls, uint32_t code) {
    gNm.lastError = {cls, code};
    return 0;
}

int Success() {
    gNm.lastError = kErrorPairOk;
    return 1;
}

bool HandleOk(int32_t handle) {
    if (handle != gNm.handle || handle == 0) {
        SetError(kErrClassLibrary, kErrHandleMismatch);
        return false;
    }
    return true;
}

/// Copies the pair of an SDO channel (or the module's) into the last error.
int FromSdo(int result, uint16_t channel) {
    gNm.lastError = sdo_ErrorOf(channel);
    return result;
}

/// Channel callback of every SDO channel: forwards the status upwards.
int SdoTrampoline(uint16_t channel) {
    if (!gNm.sdoCallback)
        return 1;
    return gNm.sdoCallback(sdo_GetStatus(channel), channel);
}

/// Copies the pair of a guard slot (or the module's) into the last error.
int FromGuard(int result, int slot) {
    gNm.lastError = ng_ErrorOf(slot);
    return result;
}

/// Callback of every guarded slot: forwards the status upwards.
void GuardTrampoline(int slot) {
    if (gNm.guardCallback)
        gNm.guardCallback(ng_GetStatus(slot), slot);
}

/// Notify of the layer-2 queue.
void L2Trampoline(uint16_t) {
    if (gNm.l2Callback)
        gNm.l2Callback(gNm.handle);
}

int FromL2(int result) {
    gNm.lastError = l2_Error();
    return result;
}

} // namespace

void nm_SetTimerService(NmTimerStartFn start, NmTimerStopFn stop) {
    gNm.timerStart = start;
    gNm.timerStop = stop;
}

int nm_BoardInit(uint32_t flag, const void* block, const char* appName) {
    qbxSetInterface(block, appName, flag);
    if (!qbxBoardInit())
        return SetError(kErrClassDriver, qbxError(0));
    return Success();
}

int nm_ShutDown() {
    if (!qbxShutDown())
        return SetError(kErrClassDriver, qbxError(0));
    return Success();
}

int32_t nm_Lock() {
    if (gNm.handle != 0)
        return SetError(kErrClassLibrary, kErrChannelLocked);
    int32_t h = qbxLock();
    if (h == 0)
        return SetError(kErrClassDriver, qbxError(0));
    gNm.handle = h;
    Success();
    return h;
}

int nm_Unlock(int32_t handle) {
    if (handle == 0 || handle != gNm.handle)
        return SetError(kErrClassLibrary, kErrChannelLocked);
    int ok = qbxUnlock(handle);
    gNm.handle = 0;
    if (!ok)
        return SetError(kErrClassDriver, qbxError(0));
    return Success();
}

int nm_MeasureInit(void** event, uint32_t kbit, int32_t handle) {
    if (!qbxMeasureInit(handle, kbit * kKbit)) {
        if (event)
            *event = nullptr;
        return SetError(kErrClassDriver, qbxError(handle));
    }
    canq_Init();
    canq_SetHandle(handle);
    if (event && *event) {
        if (!qbxSetNotification(handle, event))
            *event = nullptr;
    }
    return Success();
}

int nm_MeasureStart(int32_t handle) {
    if (!qbxMeasureStart(handle))
        return SetError(kErrClassDriver, qbxError(handle));
    return Success();
}

int nm_MeasureStop(int32_t handle) {
    if (!qbxMeasureStop(handle))
        return SetError(kErrClassDriver, qbxError(handle));
    return Success();
}

int nm_MeasureRestart(uint32_t kbit, int32_t handle) {
    if (!qbxMeasureStop(handle) || !qbxMeasureInit(handle, kbit * kKbit) ||
        !qbxMeasureStart(handle))
        return SetError(kErrClassDriver, qbxError(handle));
    return Success();
}

int nm_GetDriverVersion(NmDriverVersion* record) {
    if (!record) {
        MASSERT_MESSAGE("pVersion != NULL");
        return SetError(kErrClassLibrary, kErrNullPointer);
    }
    *record = NmDriverVersion{{0, 0, 0, kDriverVersionMarker}, qbxDriverName()};
    return Success();
}

int nm_GetLastError(ErrorPair* out) {
    ErrorPair e = gNm.lastError;
    if (e.errClass == kErrClassSuccess || e.code == kErrCodeSuccess) {
        if (out)
            *out = kErrorPairOk;
        return 1;
    }
    if (out)
        *out = e;
    gNm.lastError = kErrorPairOk;
    return 0;
}

int32_t nm_Handle() {
    return gNm.handle;
}

int nm_SetMainTimer(TmrCallback callback, uint16_t periodMs, int type) {
    nm_KillMainTimer();
    if (type == kNmTimerWindows) {
        if (gNm.timerStart && !gNm.timerStart(periodMs))
            return SetError(kErrClassLibrary, kErrTimerUnavailable);
        gNm.timerRunning = true;
    } else if (type != kNmTimerPollOnly) {
        return SetError(kErrClassLibrary, kErrTimerUnavailable);
    }
    tmr_Init(periodMs);
    if (callback) {
        gNm.mainSlot = tmr_Add(periodMs, 1, callback);
        if (gNm.mainSlot == 0)
            return SetError(kErrClassLibrary, kErrTimerUnavailable);
    }
    return Success();
}

int nm_KillMainTimer() {
    if (gNm.timerRunning && gNm.timerStop)
        gNm.timerStop();
    gNm.timerRunning = false;
    if (gNm.mainSlot)
        tmr_Remove(gNm.mainSlot);
    gNm.mainSlot = 0;
    return Success();
}

bool nm_MainTimerRunning() {
    return gNm.timerRunning;
}

int nm_SelectPollMode(int mode) {
    switch (mode) {
    case kNmPollPump:
        gNm.pumpReceive = canq_Receive;
        gNm.timerReceive = nullptr;
        return 1;
    case kNmPollTimer:
        gNm.pumpReceive = nullptr;
        gNm.timerReceive = canq_Receive;
        return 1;
    case kNmPollBoth:
        gNm.pumpReceive = gNm.timerReceive = canq_Receive;
        return 1;
    default:
        return 0;
    }
}

void nm_MainTimerProc() {
    if (gNm.timerReceive && gNm.handle)
        gNm.timerReceive();
    tmr_Poll();
}

void nm_PollReceive() {
    if (gNm.pumpReceive && gNm.handle)
        gNm.pumpReceive();
}

void nm_WaitForReceive(uint32_t ms) {
    // An interface with a descriptor is waited on, so that a frame is taken the moment it
    // arrives; the others (the in-process bus) are slept on.
    if (gNm.handle && gNm.pumpReceive && qbxWaitForMessage(gNm.handle, ms) >= 0)
        return;
    mclk_Sleep(ms);
}

void nm_IdleTick(const uint32_t* clock) {
    uint32_t now = clock ? *clock : mclk_TickCount();
    if (now > gNm.idleTime) {
        if (now - gNm.idleTime > tmr_GetPeriod()) {
            tmr_Poll();
            if (gNm.timerReceive && gNm.handle)
                gNm.timerReceive();
        }
    } else {
        tmr_Poll();
    }
    gNm.idleTime = now;
}

int nm_SdoInit(NmSdoCallback callback, uint16_t timeoutMs, uint16_t periodMs) {
    gNm.sdoCallback = callback;
    sdo_SetTiming(periodMs, timeoutMs);
    return FromSdo(sdo_Init(), 0);
}

int nm_SdoExit() {
    gNm.sdoCallback = nullptr;
    return FromSdo(sdo_Exit(), 0);
}

int nm_SdoOpen(SdoData* buffer, int server, int32_t handle, uint8_t node) {
    if (!HandleOk(handle))
        return 0;
    if (!buffer)
        return SetError(kErrClassLibrary, kErrNullPointer);
    if (buffer->size == 0)
        buffer->size = 1;
    int ch = sdo_OpenChannel(node, server, buffer, SdoTrampoline);
    return FromSdo(ch, static_cast<uint16_t>(ch));
}

int nm_SdoClose(uint16_t channel) {
    return FromSdo(sdo_Close(channel), channel);
}
int nm_SdoAbort(uint16_t channel) {
    return FromSdo(sdo_Abort(channel), channel);
}
int nm_SdoState(uint16_t channel) {
    return FromSdo(static_cast<int>(sdo_State(channel)), channel);
}
int nm_SdoDownload(uint16_t channel) {
    return FromSdo(sdo_StartDownload(channel), channel);
}
int nm_SdoUpload(uint16_t channel) {
    return FromSdo(sdo_StartUpload(channel), channel);
}
uint32_t nm_SdoResult(uint16_t channel) {
    return sdo_ErrorOf(channel).code;
}

int nm_GuardInit(NmGuardCallback callback, uint16_t periodMs) {
    if (!callback)
        MASSERT_MESSAGE("lpfnGuardCallBack != NULL");
    gNm.guardCallback = callback;
    ng_SetPeriod(periodMs);
    return FromGuard(ng_Init(nullptr), 0);
}

int nm_GuardExit() {
    gNm.guardCallback = nullptr;
    return FromGuard(ng_Exit(), 0);
}

int nm_GuardAddNode(uint8_t node) {
    int slot = ng_AddNode(node);
    gNm.lastError = ng_ErrorOf(slot);
    if (slot == 0 || gNm.lastError.errClass == kErrClassGuard)
        return 0;
    return slot;
}

int nm_GuardRemoveNode(int slot) {
    return FromGuard(ng_RemoveNode(slot), slot);
}

int nm_GuardStart(uint8_t factor, uint16_t guardTimeMs, int32_t handle, int slot) {
    if (!HandleOk(handle))
        return 0;
    return FromGuard(ng_Start(slot, guardTimeMs, factor, GuardTrampoline), slot);
}

int nm_GuardStop(int slot) {
    return FromGuard(ng_Stop(slot), slot);
}

int nm_GuardGetState(NmGuardState* record, int slot) {
    if (!record)
        return SetError(kErrClassLibrary, kErrNullPointer);
    *record = NmGuardState{ng_GetExpected(slot), ng_GetReported(slot), ng_GetStatus(slot)};
    gNm.lastError = ng_ErrorOf(slot);
    return record->expected != 0 ? 1 : 0;
}

int nm_Nmt(uint32_t command, int32_t handle, int slot) {
    if (!HandleOk(handle))
        return 0;
    return FromGuard(ng_SendNmt(slot, command), slot);
}

int nm_L2Init(NmL2Callback callback) {
    if (!callback)
        MASSERT_MESSAGE("lpfnL2CallBack != NULL");
    gNm.l2Callback = callback;
    return FromL2(l2_Init(L2Trampoline));
}

int nm_L2Exit() {
    gNm.l2Callback = nullptr;
    return FromL2(l2_Exit());
}

int nm_L2Send(const L2Frame* frame) {
    return FromL2(l2_Send(frame));
}

int nm_L2Receive(L2Frame* frame) {
    return FromL2(l2_Receive(frame));
}

int nm_SetReceiveMode(int mode) {
    return canq_SetMode(mode);
}

int nm_TestDriver(const char* interfaceName, const char* appName, uint32_t flag, void* result) {
    return qbxTestDriver(interfaceName, appName, flag, static_cast<QbxTestResult*>(result));
}
