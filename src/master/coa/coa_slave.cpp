// The master core as a slave: own object dictionary, guarding answers, NMT.

#include "master/coa/coa_slave.h"

#include "master/frames/bytes_le.h"
#include "master/coa/coa_events.h"
#include "master/coa/coa_internal.h"
#include "master/coa/coa_nodes.h"
#include "master/coa/coa_startup.h"
#include "master/coa/nodemast.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace canopen;
using namespace coacore;

namespace {

struct VCoaSlave {
    char fileName[kCoaMaxFileName + 1] = {}; ///< object 0x3000; cleared by coa_Init
    std::string fileDirectory;               ///< kept across coa_Init
};

VCoaSlave gSlave;

constexpr const char* kFallbackDriverName = "QUORIX";
/// Buffer taken for a download to object 0x3001 that does not indicate its size.
constexpr uint32_t kUnsizedFileDownload = 64u * 1024u;

// Values of the tool's own dictionary.
constexpr uint8_t kIdentityEntries = kSubIdentityVendor;
constexpr uint32_t kIdentityVendor = 5;
constexpr uint32_t kServerSdoEntries = kSubSdoCobIdTx;
constexpr uint32_t kSdoCountValue = 1;     ///< one server SDO
constexpr uint32_t kClaimProbeRunning = 3; ///< object 0x1F10 while a claim is possible

// Characters a file name of object 0x3000 may not hold besides the separators.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;

VCoaNode& Own() {
    return gCoa.nodes[OwnId()];
}

/// Refuses a request of the own server: the abort code becomes the node's data.
int Refuse(uint32_t abortCode) {
    StoreAbortCode(OwnId(), abortCode);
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
        if (c == '/' || c == '\\' || c < kFirstPrintable || c == kDelete)
            return false;
    return true;
}

std::string FilePath() {
    return gSlave.fileDirectory + "/" + gSlave.fileName;
}

bool HaveFile() {
    return !gSlave.fileDirectory.empty() && gSlave.fileName[0] != 0;
}

int ReadFileObject() {
    if (!HaveFile())
        return Refuse(kAbortGeneral);
    if (LoadFileIntoBuffer(OwnId(), FilePath().c_str(), VFileLinks::Refuse) != VFileLoad::Loaded)
        return Refuse(kAbortGeneral);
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

int WriteFileName(const SdoData& b, uint32_t length) {
    std::string name(reinterpret_cast<const char*>(b.data),
                     strnlen(reinterpret_cast<const char*>(b.data), length));
    if (gSlave.fileDirectory.empty())
        return Refuse(kAbortStoreLocal);
    if (!SafeFileName(name))
        return Refuse(kAbortValueRange);
    std::memcpy(gSlave.fileName, name.c_str(), name.size() + 1);
    return 1;
}

/// Sizes the own buffer for a download of `length` bytes (0: not indicated) into an object that
/// takes up to `room` bytes.
int SizeOwnBuffer(uint32_t room, uint32_t length) {
    if (!coa_SetNodeBuffer(OwnId(), nullptr, room))
        return Refuse(kAbortOutOfMemory);
    Own().sdo.length = length;
    return 1;
}

} // namespace

namespace coacore {

int ReadOwnObject() {
    const SdoData& b = Own().sdo;
    switch (b.index) {
    case kIdxDeviceType:
        return AnswerU32(0);
    case kIdxErrorRegister: {
        uint8_t zero = 0;
        return Answer(&zero, sizeof zero);
    }
    case kIdxDeviceName:
        return AnswerText(gSettings.deviceName);
    case kIdxHardwareVersion: {
        NmDriverVersion v{};
        nm_GetDriverVersion(&v);
        return AnswerText(v.name && *v.name ? v.name : kFallbackDriverName);
    }
    case kIdxSoftwareVersion:
        return AnswerText(gSettings.softwareVersion);
    case kIdxNodeId:
        return AnswerU32(OwnId());
    case kIdxSdoCount:
        return AnswerU32(kSdoCountValue);
    case kIdxIdentity:
        if (b.subIndex == kSubCount)
            return Answer(&kIdentityEntries, sizeof kIdentityEntries);
        if (b.subIndex == kSubIdentityVendor)
            return AnswerU32(kIdentityVendor);
        return Refuse(kAbortNoSubIndex);
    case kIdxSdoServerFirst:
        if (b.subIndex == kSubCount)
            return AnswerU32(kServerSdoEntries);
        if (b.subIndex == kSubSdoCobIdRx)
            return AnswerU32(kCobSdoRxBase + OwnId());
        if (b.subIndex == kSubSdoCobIdTx)
            return AnswerU32(kCobSdoTxBase + OwnId());
        return Refuse(kAbortNoSubIndex);
    case kIdxMasterClaim:
        return AnswerU32(ProbeRunning() ? kClaimProbeRunning : 0);
    case kIdxFileName:
        return AnswerText(gSlave.fileName);
    case kIdxFileData:
        return ReadFileObject();
    default:
        return Refuse(kAbortNoObject);
    }
}

int CheckOwnDownload() {
    const SdoData& b = Own().sdo;
    uint32_t length = b.length;
    switch (b.index) {
    case kIdxDeviceType:
    case kIdxErrorRegister:
    case kIdxDeviceName:
    case kIdxHardwareVersion:
    case kIdxSoftwareVersion:
    case kIdxNodeId:
    case kIdxSdoCount:
    case kIdxIdentity:
        return Refuse(kAbortUnsupportedAccess);
    case kIdxSdoServerFirst:
        return Refuse(b.subIndex <= kSubSdoCobIdTx ? kAbortUnsupportedAccess : kAbortNoSubIndex);
    case kIdxMasterClaim:
        if (!ProbeRunning() || length > kCoaInlineBuffer)
            return Refuse(kAbortStoreState);
        return 1;
    case kIdxFileName:
        if (gSlave.fileDirectory.empty())
            return Refuse(kAbortStoreLocal);
        if (length > kCoaMaxFileName)
            return Refuse(kAbortLengthHigh);
        return SizeOwnBuffer(kCoaMaxFileName + 1, length);
    case kIdxFileData:
        if (!HaveFile())
            return Refuse(kAbortStoreState);
        if (length > kCoaMaxFileSize)
            return Refuse(kAbortLengthHigh);
        return SizeOwnBuffer(length ? length : kUnsizedFileDownload, length);
    default:
        return Refuse(kAbortNoObject);
    }
}

int WriteOwnObject() {
    const SdoData& b = Own().sdo;
    uint32_t length = std::min(b.length, b.size);
    switch (b.index) {
    case kIdxMasterClaim:
        if (length > kCoaInlineBuffer)
            return Refuse(kAbortStoreState);
        if (uint32_t abortCode = Claim(GetLe32(b.data, length)))
            return Refuse(abortCode);
        return 1;
    case kIdxFileName:
        return WriteFileName(b, length);
    case kIdxFileData:
        return WriteFileObject();
    default:
        return Refuse(kAbortIncompatible);
    }
}

void OnOwnErrorControl(const L2Frame& f) {
    if (!(f.flags & kCanMsgRemote))
        return;
    uint8_t b = static_cast<uint8_t>((gCoa.ownToggle ? kGuardToggleBit : 0) |
                                     (gCoa.ownState & kNmtStateMask));
    SendL2(kCobErrCtlBase + OwnId(), 0, kErrCtlFrameLength, &b);
    gCoa.ownToggle ^= 1;
}

void OnNmtCommand(const L2Frame& f) {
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

void ResetSlave() {
    gSlave.fileName[0] = 0;
}

} // namespace coacore

int coa_SetFileDirectory(const char* path) {
    gSlave.fileDirectory = path ? path : "";
    while (gSlave.fileDirectory.size() > 1 && gSlave.fileDirectory.back() == '/')
        gSlave.fileDirectory.pop_back();
    return 1;
}

uint8_t coa_OwnNmtState() {
    return gCoa.ownState;
}
