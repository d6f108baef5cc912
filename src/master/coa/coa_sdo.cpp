// SDO channels of the master core and transfers into the node buffers.

#include "master/coa/coa_sdo.h"

#include "master/coa/coa_events.h"
#include "master/coa/coa_internal.h"
#include "master/coa/coa_nodes.h"
#include "master/coa/coa_slave.h"
#include "master/coa/nodemast.h"

using namespace canopen;
using namespace coacore;

namespace {

/// What coa_GetSdoState reports of a node's channel.
enum class VChannelState : int { None = 0, Ready = 1, Busy = 2 };

/// Which end of its transfers a channel is (the own node's is the server).
enum class VChannelRole : int { Client = 0, Server = 1 };

/// The object a transfer of a node's buffer reads or writes.
struct VObjectAddress {
    uint16_t index;
    uint8_t subIndex;
};

bool HasChannel(uint8_t node) {
    return ValidNode(node) && gCoa.nodes[node].channel;
}

VChannelState ChannelState(uint8_t node) {
    if (!HasChannel(node))
        return VChannelState::None;
    return sdo_State(gCoa.nodes[node].channel) == kSdoStRunning ? VChannelState::Busy
                                                                : VChannelState::Ready;
}

/// Opens the node's channel if it was requested and is not open yet, and posts event 4; false
/// with the library's error when it cannot be opened.
bool OpenRequested(uint8_t node, VChannelRole role) {
    VCoaNode& e = gCoa.nodes[node];
    if (!e.requested || e.channel)
        return true;
    if (role == VChannelRole::Server)
        coa_SetNodeBuffer(node, nullptr, kCoaInlineBuffer);
    int ch = nm_SdoOpen(&e.sdo, static_cast<int>(role), gCoa.handle, node);
    if (!ch)
        return LibraryError();
    e.channel = static_cast<uint16_t>(ch);
    e.requested = 0;
    coa_PostEvent(node, kCoaEvSdoOpened, 0);
    return true;
}

void Release(VCoaNode& e) {
    if (e.channel)
        nm_SdoClose(e.channel);
    e.channel = 0;
    e.requested = 0;
}

/// Addresses the node's buffer, holding `length` bytes of data, to the object and starts the
/// transfer with `start` (nm_SdoDownload or nm_SdoUpload).
int StartTransfer(VCoaNode& n, VObjectAddress object, uint32_t length,
                  int (*start)(uint16_t channel)) {
    n.sdo.length = length;
    n.sdo.index = object.index;
    n.sdo.subIndex = object.subIndex;
    if (!start(n.channel))
        return LibraryError();
    return 1;
}

/// A client upload indicated its size: the node's buffer takes that many bytes.
int SizeUploadBuffer(uint8_t node) {
    SdoData& b = gCoa.nodes[node].sdo;
    uint32_t want = b.length;
    if (!coa_SetNodeBuffer(node, nullptr, want))
        return 0;
    b.length = want;
    return 1;
}

} // namespace

namespace coacore {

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
        return own ? CheckOwnDownload() : 0;
    case kSdoStServerUploadRequest:
        return own ? ReadOwnObject() : 0;
    case kSdoStServerDownloadDone:
        return own ? WriteOwnObject() : 0;
    case kSdoStUploadSizeKnown:
        return SizeUploadBuffer(node);
    default:
        coa_PostEvent(node, kCoaEvSdoDone, status);
        return 1;
    }
}

} // namespace coacore

// ---- channels ----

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
    uint8_t own = OwnId();
    if (own && !OpenRequested(own, VChannelRole::Server))
        ok = 0;
    if (coa_IsRunning())
        for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
            if (n != own && !OpenRequested(static_cast<uint8_t>(n), VChannelRole::Client))
                ok = 0;
    return ok;
}

int coa_ReleaseSdoChannels(uint8_t node) {
    if (node == 0) {
        // The tool's own server stays: foreign clients and a claiming master reach it.
        for (unsigned n = kMinNodeId; n <= kMaxNodeId; ++n)
            if (n != OwnId())
                Release(gCoa.nodes[n]);
        return 1;
    }
    if (!ValidNode(node))
        return CoreError(kCoaErrParameter);
    Release(gCoa.nodes[node]);
    return 1;
}

int coa_GetSdoState(uint8_t node) {
    return static_cast<int>(ChannelState(node));
}

int coa_AbortSdo(uint8_t node) {
    if (!HasChannel(node))
        return CoreError(kCoaErrSdoBusy);
    StoreAbortCode(node, kAbortGeneral);
    if (!nm_SdoAbort(gCoa.nodes[node].channel))
        return LibraryError();
    return 1;
}

uint32_t coa_GetSdoResult(uint8_t node) {
    if (!HasChannel(node))
        return 0;
    return nm_SdoResult(gCoa.nodes[node].channel);
}

// ---- transfers ----

int coa_SdoDownloadBuffer(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t length,
                          const uint8_t* data) {
    if (ChannelState(node) != VChannelState::Ready)
        return CoreError(kCoaErrSdoBusy);
    if (length && !data)
        return CoreError(kCoaErrParameter);
    if (!coa_SetNodeBuffer(node, data, length))
        return CoreError(kCoaErrNoMemory);
    return StartTransfer(gCoa.nodes[node], {index, subIndex}, length, nm_SdoDownload);
}

uint32_t coa_SdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex, const char* path) {
    if (ChannelState(node) != VChannelState::Ready)
        return CoreError(kCoaErrSdoBusy);
    if (!path)
        return CoreError(kCoaErrParameter);
    switch (LoadFileIntoBuffer(node, path, VFileLinks::Follow)) {
    case VFileLoad::Loaded:
        break;
    case VFileLoad::CannotOpen:
        return CoreError(kCoaErrFileOpen);
    case VFileLoad::NotAFile:
    case VFileLoad::ShortRead:
        return CoreError(kCoaErrFileIo);
    case VFileLoad::TooLarge:
    case VFileLoad::NoBuffer:
        return CoreError(kCoaErrNoMemory);
    }
    VCoaNode& n = gCoa.nodes[node];
    uint32_t size = n.sdo.length;
    if (!StartTransfer(n, {index, subIndex}, size, nm_SdoDownload))
        return 0;
    return size;
}

int coa_SdoUpload(uint8_t node, uint16_t index, uint8_t subIndex) {
    if (ChannelState(node) != VChannelState::Ready)
        return CoreError(kCoaErrSdoBusy);
    VCoaNode& n = gCoa.nodes[node];
    if (!n.sdo.data)
        UseInlineBuffer(n);
    return StartTransfer(n, {index, subIndex}, 0, nm_SdoUpload);
}
