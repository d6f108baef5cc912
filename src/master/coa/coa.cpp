// Master core: life cycle, raw frames and the layer-2 reception that hands
// each frame to the service it concerns. The services live in the coa_* file
// pairs (see coa_internal.h).

#include "master/coa/coa.h"

#include "include/canopen/canopen_defs.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/frames/bytes_le.h"
#include "master/frames/canq.h"
#include "master/coa/coa_events.h"
#include "master/coa/coa_internal.h"
#include "master/coa/coa_nodes.h"
#include "master/coa/coa_sdo.h"
#include "master/coa/coa_slave.h"
#include "master/coa/coa_startup.h"
#include "master/coa/coalss.h"
#include "master/coa/coatimer.h"
#include "master/services/l2.h"
#include "master/coa/nodemast.h"

#include <algorithm>
#include <cstring>

using namespace canopen;
using namespace coacore;

namespace coacore {

VCoaCore gCoa;
VCoaSettings gSettings;

int SendL2(uint32_t id, uint16_t flags, uint16_t length, const uint8_t* data) {
    L2Frame f{};
    f.id = id;
    f.flags = flags;
    f.length = std::min<uint16_t>(length, sizeof f.data);
    if (data)
        std::memcpy(f.data, data, f.length);
    if (!nm_L2Send(&f))
        return LibraryError();
    return 1;
}

} // namespace coacore

namespace {

/// Bytes 0-1 of an emergency frame: the emergency error code.
constexpr uint16_t kEmcyCodeLength = 2;
constexpr uint16_t kFirstEmcyId = kCobEmcyBase + kMinNodeId;
constexpr uint16_t kLastEmcyId = kCobEmcyBase + kMaxNodeId;

// ---- layer-2 reception ----

/// An error frame of the driver: the core's error becomes the driver's, event 256 reports it.
void OnDriverError(const L2Frame& f) {
    uint32_t code = f.id - kErrorFrameBase;
    coa_SetLastError({kErrClassDriver, code});
    coa_PostEvent(0, kCoaEvDriverError, code);
}

/// An emergency of a node: event 257 with the emergency error code.
void OnEmergency(const L2Frame& f) {
    if (f.length < kEmcyCodeLength || (f.flags & kCanMsgRemote))
        return;
    uint32_t code = GetLe32(f.data, kEmcyCodeLength);
    coa_PostEvent(static_cast<uint16_t>(f.id - kCobEmcyBase), kCoaEvEmergency, code);
}

void OnLssAnswer(const L2Frame& f) {
    if (f.length == kLssFrameLength && !(f.flags & kCanMsgRemote))
        coalss_OnAnswer(f);
}

/// Layer-2 callback of the library: takes one frame that no protocol module registered.
void OnLayer2Frame(int32_t) {
    L2Frame f{};
    if (!nm_L2Receive(&f)) {
        if (f.id > kEmptyQueueId)
            OnDriverError(f);
        return;
    }
    uint8_t own = OwnId();
    if (own && f.id == uint32_t(kCobErrCtlBase + own))
        OnOwnErrorControl(f);
    else if (f.id == kCobNmt)
        OnNmtCommand(f);
    else if (f.id >= kFirstEmcyId && f.id <= kLastEmcyId)
        OnEmergency(f);
    else if (f.id == kCobLssSlave)
        OnLssAnswer(f);
}

// ---- life cycle ----

/// Clears the whole core except the settings, the file directory and the event callback.
void ClearCore() {
    ResetNodes();
    ResetEvents();
    gCoa.boardInit = 0;
    gCoa.handle = 0;
    gCoa.masterState = kCoaMasterNone;
    gCoa.ownState = kNmtStatePreOperational;
    gCoa.ownToggle = 0;
    ResetStartup();
    ResetSlave();
    coalss_Reset();
}

/// Takes the channel and opens every protocol module on it; false at the first that fails.
bool OpenModules(uint32_t kbit, uint16_t sdoTimeoutMs, void** event) {
    nm_SelectPollMode(kNmPollBoth);
    gCoa.handle = nm_Lock();
    if (!gCoa.handle || !nm_MeasureInit(event, kbit, gCoa.handle) || !coatimer_Start())
        return false;
    if (!nm_GuardInit(OnGuardEvent, 0) || !AddGuardSlots())
        return false;
    if (!nm_SdoInit(OnSdoEvent, sdoTimeoutMs, 0) || !nm_L2Init(OnLayer2Frame))
        return false;
    // Frames without a registered identifier reach the core.
    nm_SetReceiveMode(kRxModeUnregistered);
    return true;
}

/// Opens the server channel of the own node id when there is one. It must answer from the
/// start: a claim through 0x1F10 arrives while the start-up probe runs.
bool OpenOwnServer() {
    uint8_t own = OwnId();
    if (!own)
        return true;
    gCoa.nodes[own].requested = 1;
    coa_OpenRequestedSdoChannels();
    return gCoa.nodes[own].channel != 0;
}

/// Closes what coa_Init opened and keeps the core's error for the caller; returns 0.
int AbandonInit() {
    ErrorPair keep = coa_GetLastError();
    coa_Exit();
    coa_SetLastError(keep);
    return 0;
}

} // namespace

int coa_SetSettings(const CoaSettings* settings) {
    if (!settings)
        return CoreError(kCoaErrParameter);
    gSettings.ownNodeId = settings->ownNodeId;
    gSettings.deviceName = settings->deviceName ? settings->deviceName : "";
    gSettings.softwareVersion = settings->softwareVersion ? settings->softwareVersion : "";
    gSettings.appFlag = settings->appFlag;
    if (OwnId())
        coa_RequestSdoChannel(OwnId());
    return 1;
}

int coa_SetMasterNodeId(uint16_t) {
    return 1;
}

int coa_Init(uint32_t kbit, uint16_t sdoTimeoutMs, const char* appName, uint32_t flag,
             const void* parameterBlock, void** event) {
    ClearCore();
    gCoa.boardInit = nm_BoardInit(flag, parameterBlock, appName);
    if (!gCoa.boardInit)
        return LibraryError();
    if (!OpenModules(kbit, sdoTimeoutMs, event)) {
        LibraryError();
        return AbandonInit();
    }
    if (qbxDriverType() == kDriverTypeRefused) {
        coa_Exit();
        coa_SetLastError({kErrClassDriver, kDriverErrTypeRefused});
        return 0;
    }
    coa_SetLastError(kErrorPairOk);
    if (!OpenOwnServer())
        return AbandonInit(); // the open left the library's error as the core's
    return 1;
}

int coa_Exit() {
    CancelStartupTimers();
    coalss_Reset();
    nm_L2Exit();
    nm_SdoClose(0);
    nm_SdoExit();
    nm_GuardStop(0);
    nm_GuardRemoveNode(0);
    nm_GuardExit();
    coatimer_Stop();
    if (gCoa.handle)
        nm_Unlock(gCoa.handle);
    gCoa.handle = 0;
    if (gCoa.boardInit)
        nm_ShutDown();
    gCoa.boardInit = 0;
    gCoa.masterState = kCoaMasterNone;
    ResetNodes();
    return 1;
}

// ---- frames and driver ----

int coa_SendFrame(uint32_t id, uint16_t flags, uint16_t length, const uint8_t data[8]) {
    if (id > kCobMaxStandard || length > kQbxMaxLength || (length && !data))
        return CoreError(kCoaErrParameter);
    return SendL2(id, flags & kCanMsgRemote, length, data);
}

int coa_TestDriver(const char* interfaceName, const char* appName, uint32_t flag, void* result) {
    return nm_TestDriver(interfaceName, appName, flag, result);
}
