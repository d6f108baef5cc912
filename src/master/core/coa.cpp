// Master core: start-up, the tool as a slave, node table, SDO channels, events.

#include "master/core/coa.h"

#include "include/canopen/canopen_defs.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/core/bytes_le.h"
#include "master/core/canq.h"
#include "master/core/coalss.h"
#include "master/core/coatimer.h"
#include "master/core/guard.h"
#include "master/core/l2.h"
#include "master/core/nodemast.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace canopen;

namespace {

struct VCoaNode {
    uint16_t guardSlot;
    uint16_t channel;
    uint32_t requested;
    SdoData sdo;
    uint8_t inlineBuffer[kCoaInlineBuffer];
    uint8_t* heap;
    CoaEvent event;
};

struct VCoaCore {
    ErrorPair error = kErrorPairOk;
    int boardInit = 0;
    int32_t handle = 0;
    int masterState = kCoaMasterNone;
    uint8_t ownState = kNmtStatePreOperational;
    uint8_t ownToggle = 0;
    int probeTimer = 0;
    int probeFrames = 0;
    int stopTimer = 0;
    char fileName[kCoaMaxFileName + 1] = {};
    VCoaNode nodes[kMaxNodeId + 1] = {};
    uint32_t ringIndex = 0;
};

/// What the access object configured; kept across coa_Init.
struct VCoaConfig {
    uint16_t ownNodeId = 0;
    std::string deviceName;
    std::string softwareVersion;
    uint32_t appFlag = 0;
    CoaEventCallback callback = nullptr;
    std::string fileDirectory;
};

VCoaCore gCoa;
VCoaConfig gConfig;
CoaEvent gRing[kCoaEventRingSize];

constexpr const char* kFallbackDriverName = "QUORIX";
constexpr uint32_t kDriverTypeRefused = 3;
constexpr uint32_t kDriverErrRefusedType = 11;
/// Bytes 0-1 of an emergency frame: the emergency error code.
constexpr uint16_t kEmcyCodeLength = 2;
constexpr uint16_t kFirstEmcyId = kCobEmcyBase + kMinNodeId;
constexpr uint16_t kLastEmcyId = kCobEmcyBase + kMaxNodeId;
/// Buffer taken for a download to object 0x3001 that does not indicate its size.
constexpr uint32_t kUnsizedFileDownload = 64u * 1024u;

// Values of the tool's own dictionary.
constexpr uint8_t kIdentityEntries = kSubIdentityVendor;
constexpr uint32_t kIdentityVendor = 5;
constexpr uint32_t kServerSdoEntries = kSubSdoCobIdTx;
constexpr uint32_t kSdoCountValue = 1; ///< one server SDO
constexpr uint32_t kClaimProbeRunning = 3;
// Claim value: bit 0 another master; bits 1-2 the claim kind.
constexpr uint32_t kClaimOtherMaster = 0x01;
constexpr unsigned kClaimKindShift = 1;
constexpr uint32_t kClaimKindMask = 0x03;
constexpr uint32_t kClaimKindGranted = 2;
constexpr uint32_t kClaimKindRefused = 1;

bool ValidNode(unsigned node) {
    return node >= kMinNodeId && node <= kMaxNodeId;
}

uint8_t OwnId() {
    return ValidNode(gConfig.ownNodeId) ? static_cast<uint8_t>(gConfig.ownNodeId) : 0;
}

int CoreError(uint32_t code) {
    gCoa.error = {kErrClassCore, code};
    return 0;
}

/// Takes the library's last error as the core's; returns 0.
int LibraryError() {
    ErrorPair e{};
    nm_GetLastError(&e);
    gCoa.error = e;
    return 0;
}

void FreeBuffer(VCoaNode& n) {
    delete[] n.heap;
    n.heap = nullptr;
    n.sdo.data = n.inlineBuffer;
    n.sdo.size = kCoaInlineBuffer;
}

void ResetNodes() {
    for (VCoaNode& n : gCoa.nodes) {
        delete[] n.heap;
        n = VCoaNode{};
        n.sdo.data = n.inlineBuffer;
        n.sdo.size = kCoaInlineBuffer;
    }
}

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

void SendBootUp() {
    uint8_t b = kNmtStateBootUp;
    gCoa.ownToggle = 0;
    gCoa.ownState = kNmtStatePreOperational;
    SendL2(kCobErrCtlBase + OwnId(), 0, kErrCtlFrameLength, &b);
}

// ---- start-up probe and claim ----

void ProbeStep(uint32_t);

void SendProbe() {
    SendL2(kCoaProbeId, 0, 0, nullptr);
    ++gCoa.probeFrames;
    gCoa.probeTimer = coatimer_Set(kCoaProbeIntervalMs, ProbeStep, 0);
}

void ProbeStep(uint32_t) {
    gCoa.probeTimer = 0;
    if (gCoa.probeFrames < kCoaProbeFrames) {
        SendProbe();
        return;
    }
    gCoa.masterState = kCoaMasterNone;
    coa_PostEvent(0, kCoaEvStartQuery, 0);
}

void DelayedStop(uint32_t) {
    gCoa.stopTimer = 0;
    coa_Stop();
}

void OtherMaster() {
    coa_PostEvent(0, kCoaEvOtherMaster, 0);
    if (!gCoa.stopTimer)
        gCoa.stopTimer = coatimer_Set(kCoaClaimStopDelayMs, DelayedStop, 0);
}

// ---- own object dictionary ----

VCoaNode& Own() {
    return gCoa.nodes[OwnId()];
}

/// Refuses a request of the own server: the abort code becomes the node's data.
int Refuse(uint32_t abortCode) {
    uint8_t b[kLe32Bytes];
    PutLe32(b, abortCode);
    coa_SetNodeBuffer(OwnId(), b, sizeof b);
    return 0;
}

int Answer(const void* data, uint32_t length) {
    if (!coa_SetNodeBuffer(OwnId(), static_cast<const uint8_t*>(data), length))
        return Refuse(kAbortOutOfMemory);
    return 1;
}

int AnswerU32(uint32_t v) {
    uint8_t b[kLe32Bytes];
    PutLe32(b, v);
    return Answer(b, sizeof b);
}

int AnswerText(const std::string& s) {
    return Answer(s.data(), static_cast<uint32_t>(s.size()));
}

/// A file name the bus may use: one plain name inside the file directory.
bool SafeFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kCoaMaxFileName)
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string FilePath() {
    return gConfig.fileDirectory + "/" + gCoa.fileName;
}

bool HaveFile() {
    return !gConfig.fileDirectory.empty() && gCoa.fileName[0] != 0;
}

int ReadFileObject() {
    if (!HaveFile())
        return Refuse(kAbortGeneral);
    int fd = open(FilePath().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Refuse(kAbortGeneral);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > off_t(kCoaMaxFileSize)) {
        close(fd);
        return Refuse(kAbortGeneral);
    }
    uint32_t size = static_cast<uint32_t>(st.st_size);
    if (!coa_SetNodeBuffer(OwnId(), nullptr, size)) {
        close(fd);
        return Refuse(kAbortGeneral);
    }
    SdoData& b = Own().sdo;
    uint32_t got = 0;
    while (got < size) {
        ssize_t r = read(fd, b.data + got, size - got);
        if (r <= 0)
            break;
        got += static_cast<uint32_t>(r);
    }
    close(fd);
    if (got != size)
        return Refuse(kAbortGeneral);
    b.length = size;
    return 1;
}

/// Writes the data through a new file beside the target that then replaces it, so a failed
/// write leaves the old file as it was.
int WriteFileObject() {
    if (!HaveFile())
        return Refuse(kAbortStoreState);
    const SdoData& b = Own().sdo;
    std::string target = FilePath();
    std::string temp = target + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return Refuse(kAbortGeneral);
    bool ok = true;
    uint32_t put = 0;
    while (ok && put < b.length) {
        ssize_t w = write(fd, b.data + put, b.length - put);
        if (w <= 0)
            ok = false;
        else
            put += static_cast<uint32_t>(w);
    }
    if (close(fd) != 0)
        ok = false;
    if (ok && rename(temp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        unlink(temp.c_str());
        return Refuse(kAbortGeneral);
    }
    return 1;
}

int OwnRead() {
    const SdoData& b = Own().sdo;
    switch (b.index) {
    case kObjDeviceType:
        return AnswerU32(0);
    case kObjErrorRegister: {
        uint8_t zero = 0;
        return Answer(&zero, sizeof zero);
    }
    case kObjDeviceName:
        return AnswerText(gConfig.deviceName);
    case kObjHardwareVersion: {
        NmDriverVersion v{};
        nm_GetDriverVersion(&v);
        return AnswerText(v.name && *v.name ? v.name : kFallbackDriverName);
    }
    case kObjSoftwareVersion:
        return AnswerText(gConfig.softwareVersion);
    case kObjNodeId:
        return AnswerU32(OwnId());
    case kObjSdoCount:
        return AnswerU32(kSdoCountValue);
    case kObjIdentity:
        if (b.subIndex == kSubCount)
            return Answer(&kIdentityEntries, sizeof kIdentityEntries);
        if (b.subIndex == kSubIdentityVendor)
            return AnswerU32(kIdentityVendor);
        return Refuse(kAbortNoSubIndex);
    case kObjServerSdo:
        if (b.subIndex == kSubCount)
            return AnswerU32(kServerSdoEntries);
        if (b.subIndex == kSubSdoCobIdRx)
            return AnswerU32(kCobSdoRxBase + OwnId());
        if (b.subIndex == kSubSdoCobIdTx)
            return AnswerU32(kCobSdoTxBase + OwnId());
        return Refuse(kAbortNoSubIndex);
    case kObjMasterClaim:
        return AnswerU32(gCoa.probeTimer ? kClaimProbeRunning : 0);
    case kObjFileName:
        return AnswerText(gCoa.fileName);
    case kObjFileData:
        return ReadFileObject();
    default:
        return Refuse(kAbortNoObject);
    }
}

/// Check of a download before its data arrive; sizes the buffer for segmented ones.
int OwnCheck() {
    const SdoData& b = Own().sdo;
    uint32_t length = b.length;
    switch (b.index) {
    case kObjDeviceType:
    case kObjErrorRegister:
    case kObjDeviceName:
    case kObjHardwareVersion:
    case kObjSoftwareVersion:
    case kObjNodeId:
    case kObjSdoCount:
    case kObjIdentity:
        return Refuse(kAbortUnsupportedAccess);
    case kObjServerSdo:
        return Refuse(b.subIndex <= kSubSdoCobIdTx ? kAbortUnsupportedAccess : kAbortNoSubIndex);
    case kObjMasterClaim:
        if (!gCoa.probeTimer || length > kCoaInlineBuffer)
            return Refuse(kAbortStoreState);
        return 1;
    case kObjFileName:
        if (gConfig.fileDirectory.empty())
            return Refuse(kAbortStoreLocal);
        if (length > kCoaMaxFileName)
            return Refuse(kAbortLengthHigh);
        if (!coa_SetNodeBuffer(OwnId(), nullptr, kCoaMaxFileName + 1))
            return Refuse(kAbortOutOfMemory);
        Own().sdo.length = length;
        return 1;
    case kObjFileData:
        if (!HaveFile())
            return Refuse(kAbortStoreState);
        if (length > kCoaMaxFileSize)
            return Refuse(kAbortLengthHigh);
        if (!coa_SetNodeBuffer(OwnId(), nullptr, length ? length : kUnsizedFileDownload))
            return Refuse(kAbortOutOfMemory);
        Own().sdo.length = length;
        return 1;
    default:
        return Refuse(kAbortNoObject);
    }
}

int Claim(uint32_t value) {
    if (!gCoa.probeTimer)
        return Refuse(kAbortStoreState);
    coatimer_Cancel(&gCoa.probeTimer);
    if (value & kClaimOtherMaster) {
        OtherMaster();
        return 1;
    }
    uint32_t kind = (value >> kClaimKindShift) & kClaimKindMask;
    if (kind == kClaimKindGranted) {
        gCoa.masterState = kCoaMasterClaimed;
        coa_PostEvent(0, kCoaEvRunning, 0);
        coa_OpenRequestedSdoChannels();
        return 1;
    }
    OtherMaster();
    return Refuse(kind == kClaimKindRefused ? kAbortStoreState : kAbortParamIncompatible);
}

int OwnWrite() {
    const SdoData& b = Own().sdo;
    uint32_t length = std::min(b.length, b.size);
    switch (b.index) {
    case kObjMasterClaim:
        if (length > kCoaInlineBuffer)
            return Refuse(kAbortStoreState);
        return Claim(GetLe32(b.data, length));
    case kObjFileName: {
        std::string name(reinterpret_cast<const char*>(b.data),
                         strnlen(reinterpret_cast<const char*>(b.data), length));
        if (gConfig.fileDirectory.empty())
            return Refuse(kAbortStoreLocal);
        if (!SafeFileName(name))
            return Refuse(kAbortValueRange);
        std::memcpy(gCoa.fileName, name.c_str(), name.size() + 1);
        return 1;
    }
    case kObjFileData:
        return WriteFileObject();
    default:
        return Refuse(kAbortIncompatible);
    }
}

// ---- callbacks of the modules ----

int OnSdoEvent(uint32_t status, uint16_t channel) {
    uint8_t node = sdo_NodeOf(channel);
    if (!ValidNode(node) || gCoa.nodes[node].channel != channel)
        return 1;
    bool own = node == OwnId();
    switch (status) {
    case kSdoStAbortedByMaster:
    case kSdoStRunning:
        return 1;
    case kSdoStServerDownloadRequest:
        return own ? OwnCheck() : 0;
    case kSdoStServerUploadRequest:
        return own ? OwnRead() : 0;
    case kSdoStServerDownloadDone:
        return own ? OwnWrite() : 0;
    case kSdoStUploadSizeKnown: {
        SdoData& b = gCoa.nodes[node].sdo;
        uint32_t want = b.length;
        if (!coa_SetNodeBuffer(node, nullptr, want))
            return 0;
        b.length = want;
        return 1;
    }
    default:
        coa_PostEvent(node, kCoaEvSdoDone, status);
        return 1;
    }
}

void OnGuardEvent(uint32_t status, int slot) {
    for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
        if (gCoa.nodes[n].guardSlot == slot) {
            coa_PostEvent(static_cast<uint16_t>(n), kCoaEvGuardStatus, status);
            return;
        }
}

void OnNmt(const L2Frame& f) {
    if (f.length < kNmtFrameLength || (f.flags & kCanMsgRemote))
        return;
    if (f.data[1] != kNmtAllNodes && f.data[1] != OwnId())
        return;
    switch (f.data[0]) {
    case kNmtStart:
        gCoa.ownState = kNmtStateOperational;
        break;
    case kNmtEnterPreOperational:
        gCoa.ownState = kNmtStatePreOperational;
        break;
    case kNmtResetNode:
    case kNmtResetCommunication:
        SendBootUp();
        break;
    default:
        break;
    }
}

void OnLayer2Frame(int32_t) {
    L2Frame f{};
    if (!nm_L2Receive(&f)) {
        if (f.id > kEmptyQueueId) {
            uint32_t code = f.id - kErrorFrameBase;
            gCoa.error = {kErrClassDriver, code};
            coa_PostEvent(0, kCoaEvDriverError, code);
        }
        return;
    }
    uint8_t own = OwnId();
    if (own && f.id == uint32_t(kCobErrCtlBase + own)) {
        if (!(f.flags & kCanMsgRemote))
            return;
        uint8_t b = static_cast<uint8_t>((gCoa.ownToggle ? kGuardToggleBit : 0) |
                                         (gCoa.ownState & kNmtStateMask));
        SendL2(kCobErrCtlBase + own, 0, kErrCtlFrameLength, &b);
        gCoa.ownToggle ^= 1;
        return;
    }
    if (f.id == kCobNmt) {
        OnNmt(f);
        return;
    }
    if (f.id >= kFirstEmcyId && f.id <= kLastEmcyId) {
        if (f.length < kEmcyCodeLength || (f.flags & kCanMsgRemote))
            return;
        uint32_t code = GetLe32(f.data, kEmcyCodeLength);
        coa_PostEvent(static_cast<uint16_t>(f.id - kCobEmcyBase), kCoaEvEmergency, code);
        return;
    }
    if (f.id == kCobLssSlave) {
        if (f.length == kLssFrameLength && !(f.flags & kCanMsgRemote))
            coalss_OnAnswer(f);
        return;
    }
}

void CancelTimers() {
    coatimer_Cancel(&gCoa.probeTimer);
    coatimer_Cancel(&gCoa.stopTimer);
    gCoa.probeTimer = gCoa.stopTimer = 0;
    coalss_Reset();
}

} // namespace

// ---- life cycle ----

int coa_SetSettings(const CoaSettings* settings) {
    if (!settings)
        return CoreError(kCoaErrParameter);
    gConfig.ownNodeId = settings->ownNodeId;
    gConfig.deviceName = settings->deviceName ? settings->deviceName : "";
    gConfig.softwareVersion = settings->softwareVersion ? settings->softwareVersion : "";
    gConfig.appFlag = settings->appFlag;
    if (OwnId())
        coa_RequestSdoChannel(OwnId());
    return 1;
}

void coa_SetEventCallback(CoaEventCallback callback) {
    gConfig.callback = callback;
}

int coa_SetMasterNodeId(uint16_t) {
    return 1;
}

int coa_SetFileDirectory(const char* path) {
    gConfig.fileDirectory = path ? path : "";
    while (gConfig.fileDirectory.size() > 1 && gConfig.fileDirectory.back() == '/')
        gConfig.fileDirectory.pop_back();
    return 1;
}

int coa_Init(uint32_t kbit, uint16_t sdoTimeoutMs, const char* appName, uint32_t flag,
             const void* parameterBlock, void** event) {
    ResetNodes();
    gCoa.error = kErrorPairOk;
    gCoa.boardInit = 0;
    gCoa.handle = 0;
    gCoa.masterState = kCoaMasterNone;
    gCoa.ownState = kNmtStatePreOperational;
    gCoa.ownToggle = 0;
    gCoa.probeTimer = gCoa.probeFrames = gCoa.stopTimer = 0;
    gCoa.fileName[0] = 0;
    gCoa.ringIndex = 0;
    coalss_Reset();

    gCoa.boardInit = nm_BoardInit(flag, parameterBlock, appName);
    if (!gCoa.boardInit)
        return LibraryError();
    auto fail = []() {
        LibraryError();
        ErrorPair keep = gCoa.error;
        coa_Exit();
        gCoa.error = keep;
        return 0;
    };
    nm_SelectPollMode(kNmPollBoth);
    gCoa.handle = nm_Lock();
    if (!gCoa.handle)
        return fail();
    if (!nm_MeasureInit(event, kbit, gCoa.handle))
        return fail();
    if (!coatimer_Start())
        return fail();
    if (!nm_GuardInit(OnGuardEvent, 0))
        return fail();
    for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n) {
        int slot = nm_GuardAddNode(static_cast<uint8_t>(n));
        if (!slot)
            return fail();
        gCoa.nodes[n].guardSlot = static_cast<uint16_t>(slot);
    }
    if (!nm_SdoInit(OnSdoEvent, sdoTimeoutMs, 0))
        return fail();
    if (!nm_L2Init(OnLayer2Frame))
        return fail();
    nm_SetReceiveMode(kRxModeUnregistered);
    if (qbxDriverType() == kDriverTypeRefused) {
        coa_Exit();
        gCoa.error = {kErrClassDriver, kDriverErrRefusedType};
        return 0;
    }
    gCoa.error = kErrorPairOk;
    // The own server must answer from the start: a claim through 0x1F10 arrives while the
    // start-up probe runs.
    if (uint8_t own = OwnId()) {
        gCoa.nodes[own].requested = 1;
        coa_OpenRequestedSdoChannels();
        if (!gCoa.nodes[own].channel)
            return fail();
    }
    return 1;
}

int coa_Exit() {
    CancelTimers();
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

int coa_Start() {
    if (!nm_MeasureStart(gCoa.handle))
        return LibraryError();
    gCoa.masterState = kCoaMasterNone;
    if (!OwnId())
        return CoreError(kCoaErrNoNodeId);
    SendBootUp();
    coatimer_Cancel(&gCoa.probeTimer);
    gCoa.probeFrames = 0;
    SendProbe();
    return 1;
}

int coa_Stop() {
    CancelTimers();
    int ok = 1;
    if (gCoa.handle) {
        if (!nm_MeasureStop(gCoa.handle))
            ok = LibraryError();
        nm_Unlock(gCoa.handle);
    }
    gCoa.handle = 0;
    gCoa.masterState = kCoaMasterNone;
    coa_PostEvent(0, kCoaEvStopped, 0);
    return ok;
}

int coa_IsRunning() {
    return gCoa.masterState == kCoaMasterConsent || gCoa.masterState == kCoaMasterClaimed;
}

int coa_AnswerStartQuery(int what, int proceed) {
    if (what != 1)
        return 1;
    if (!proceed)
        return coa_Stop();
    gCoa.masterState = kCoaMasterConsent;
    coa_PostEvent(0, kCoaEvRunning, 0);
    coa_OpenRequestedSdoChannels();
    return 1;
}

int coa_MasterState() {
    return gCoa.masterState;
}

uint8_t coa_OwnNmtState() {
    return gCoa.ownState;
}

// ---- nodes and SDO ----

int coa_RequestSdoChannel(uint8_t node) {
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    gCoa.nodes[node].requested = 1;
    return coa_OpenRequestedSdoChannels();
}

int coa_OpenRequestedSdoChannels() {
    if (!gCoa.handle)
        return 0;
    int ok = 1;
    auto open = [&ok](uint8_t n, int server) {
        VCoaNode& e = gCoa.nodes[n];
        if (!e.requested || e.channel)
            return;
        if (server)
            coa_SetNodeBuffer(n, nullptr, kCoaInlineBuffer);
        int ch = nm_SdoOpen(&e.sdo, server, gCoa.handle, n);
        if (!ch) {
            ok = LibraryError();
            return;
        }
        e.channel = static_cast<uint16_t>(ch);
        e.requested = 0;
        coa_PostEvent(n, kCoaEvSdoOpened, 0);
    };
    uint8_t own = OwnId();
    if (own)
        open(own, 1);
    if (coa_IsRunning())
        for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
            if (n != own)
                open(static_cast<uint8_t>(n), 0);
    return ok;
}

int coa_ReleaseSdoChannels(uint8_t node) {
    auto release = [](VCoaNode& e) {
        if (e.channel)
            nm_SdoClose(e.channel);
        e.channel = 0;
        e.requested = 0;
    };
    if (node == 0) {
        // The tool's own server stays: foreign clients and a claiming master reach it.
        for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
            if (n != OwnId())
                release(gCoa.nodes[n]);
        return 1;
    }
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    release(gCoa.nodes[node]);
    return 1;
}

int coa_GetSdoState(uint8_t node) {
    if (!ValidNode(node) || !gCoa.nodes[node].channel)
        return 0;
    return sdo_State(gCoa.nodes[node].channel) == kSdoStRunning ? 2 : 1;
}

int coa_AbortSdo(uint8_t node) {
    if (!ValidNode(node) || !gCoa.nodes[node].channel)
        return CoreError(kCoaErrSdoBusy);
    uint8_t b[kLe32Bytes];
    PutLe32(b, kAbortGeneral);
    coa_SetNodeBuffer(node, b, sizeof b);
    if (!nm_SdoAbort(gCoa.nodes[node].channel))
        return LibraryError();
    return 1;
}

uint32_t coa_GetSdoResult(uint8_t node) {
    if (!ValidNode(node) || !gCoa.nodes[node].channel)
        return 0;
    return nm_SdoResult(gCoa.nodes[node].channel);
}

int coa_SetNodeBuffer(uint8_t node, const uint8_t* data, uint32_t length) {
    if (node > kMaxNodeId)
        return CoreError(kCoaErrParameter);
    VCoaNode& n = gCoa.nodes[node];
    // The data may lie in the node's own buffer: it is copied before that buffer is freed.
    if (length <= kCoaInlineBuffer) {
        uint8_t small[kCoaInlineBuffer];
        if (data && length)
            std::memcpy(small, data, length);
        FreeBuffer(n);
        if (data && length)
            std::memcpy(n.sdo.data, small, length);
    } else if (length > n.sdo.size) {
        uint8_t* p = new (std::nothrow) uint8_t[length];
        if (!p) {
            FreeBuffer(n);
            PutLe32(n.inlineBuffer, kAbortGeneral);
            if (n.sdo.length == 0)
                n.sdo.length = kCoaInlineBuffer;
            n.sdo.length = std::min(n.sdo.length, n.sdo.size);
            return CoreError(kCoaErrNoMemory);
        }
        if (data)
            std::memcpy(p, data, length);
        delete[] n.heap;
        n.heap = p;
        n.sdo.data = p;
        n.sdo.size = length;
    } else if (data) {
        std::memmove(n.sdo.data, data, length);
    }
    if (data)
        n.sdo.length = length;
    n.sdo.length = std::min(n.sdo.length, n.sdo.size);
    return 1;
}

const SdoData* coa_NodeBuffer(uint8_t node) {
    return node <= kMaxNodeId ? &gCoa.nodes[node].sdo : nullptr;
}

int coa_SdoDownloadBuffer(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t length,
                          const uint8_t* data) {
    if (coa_GetSdoState(node) != 1)
        return CoreError(kCoaErrSdoBusy);
    if (length && !data)
        return CoreError(kCoaErrParameter);
    if (!coa_SetNodeBuffer(node, data, length))
        return CoreError(kCoaErrNoMemory);
    VCoaNode& n = gCoa.nodes[node];
    n.sdo.length = length;
    n.sdo.index = index;
    n.sdo.subIndex = subIndex;
    if (!nm_SdoDownload(n.channel))
        return LibraryError();
    return 1;
}

uint32_t coa_SdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex, const char* path) {
    if (coa_GetSdoState(node) != 1)
        return CoreError(kCoaErrSdoBusy);
    if (!path)
        return CoreError(kCoaErrParameter);
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return CoreError(kCoaErrFileOpen);
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return CoreError(kCoaErrFileIo);
    }
    if (st.st_size > off_t(kCoaMaxFileSize)) {
        std::fclose(f);
        return CoreError(kCoaErrNoMemory);
    }
    uint32_t size = static_cast<uint32_t>(st.st_size);
    if (!coa_SetNodeBuffer(node, nullptr, size)) {
        std::fclose(f);
        return CoreError(kCoaErrNoMemory);
    }
    VCoaNode& n = gCoa.nodes[node];
    size_t got = size ? std::fread(n.sdo.data, 1, size, f) : 0;
    std::fclose(f);
    if (got != size)
        return CoreError(kCoaErrFileIo);
    n.sdo.length = size;
    n.sdo.index = index;
    n.sdo.subIndex = subIndex;
    if (!nm_SdoDownload(n.channel))
        return LibraryError();
    return size;
}

int coa_SdoUpload(uint8_t node, uint16_t index, uint8_t subIndex) {
    if (coa_GetSdoState(node) != 1)
        return CoreError(kCoaErrSdoBusy);
    VCoaNode& n = gCoa.nodes[node];
    if (!n.sdo.data)
        FreeBuffer(n);
    n.sdo.length = 0;
    n.sdo.index = index;
    n.sdo.subIndex = subIndex;
    if (!nm_SdoUpload(n.channel))
        return LibraryError();
    return 1;
}

// ---- NMT and guarding ----

int coa_SendNmt(uint8_t node, uint32_t command) {
    if (node != 0 && !ValidNode(node))
        return CoreError(kCoaErrParameter);
    int slot = node ? gCoa.nodes[node].guardSlot : 0;
    if (!nm_Nmt(command, gCoa.handle, slot))
        return LibraryError();
    return 1;
}

int coa_GetGuardState(uint8_t node, CoaGuardState* record) {
    if (!record || !ValidNode(node))
        return CoreError(kCoaErrParameter);
    NmGuardState s{};
    int ok = nm_GuardGetState(&s, gCoa.nodes[node].guardSlot);
    *record = CoaGuardState{s.expected, s.reported, s.status};
    if (!ok)
        return LibraryError();
    return 1;
}

int coa_StartGuarding(uint8_t node, uint16_t guardTimeMs, uint8_t lifeTimeFactor) {
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    if (!nm_GuardStart(lifeTimeFactor, guardTimeMs, gCoa.handle, gCoa.nodes[node].guardSlot))
        return LibraryError();
    return 1;
}

int coa_StopGuarding(uint8_t node) {
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    if (!nm_GuardStop(gCoa.nodes[node].guardSlot))
        return LibraryError();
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

// ---- errors and events ----

ErrorPair coa_GetLastError() {
    return gCoa.error;
}

int coa_SetError(uint32_t code) {
    return CoreError(code);
}

void coa_SetLastError(ErrorPair pair) {
    gCoa.error = pair;
}

void coa_PostEvent(uint16_t node, uint32_t type, uint32_t subCode) {
    if (!ValidNode(node))
        node = 0;
    if (!gConfig.callback)
        return;
    VCoaNode& n = gCoa.nodes[node];
    CoaEvent* e = nullptr;
    if (type == kCoaEvSdoDone && node != 0 && !n.event.inUse) {
        e = &n.event;
        uint32_t result = coa_GetSdoResult(static_cast<uint8_t>(node));
        // Only an abort of the node leaves its code in the buffer; a transfer the tool aborted
        // for a protocol fault keeps transfer data there and reports the engine's code.
        if (subCode == kCoaSdoAborted && result == kSdoErrAbortByPeer)
            gCoa.error = {kErrClassSdoAbort, GetLe32(n.sdo.data, n.sdo.length)};
        else
            gCoa.error = {kErrClassSdo, result};
    } else {
        gCoa.ringIndex = (gCoa.ringIndex + 1) % kCoaEventRingSize;
        e = &gRing[gCoa.ringIndex];
    }
    e->type = type;
    e->subCode = subCode;
    e->node = node;
    e->sdo = n.sdo;
    e->error = gCoa.error;
    e->inUse = 1;
    gConfig.callback(e);
}
