// SDO client: uploads and downloads of a node's objects.

#include "master/services/sdo_client.h"

#include "include/canopen/canopen_defs.h"
#include "master/frames/bytes_le.h"

#include <cstring>

using namespace canopen;
using namespace sdoengine;

namespace {

enum class VDirection { Upload, Download };

/// What the initiate request of a client transfer left to do.
struct VInitiateSent {
    bool sent;          ///< the frame was queued
    uint32_t remaining; ///< bytes still to go in segments
    bool lastSent;      ///< all data went with the request (expedited download)
};

/// False (and the transfer ended after a protocol fault) when the frame does not carry the
/// command the transfer's state awaits.
bool AwaitedAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f, uint8_t command) {
    if (CommandOf(f) == command)
        return true;
    ProtocolAbort(t, ch, kAbortCommand);
    return false;
}

/// False (and the upload ended) when a segment does not keep to the size the node indicated:
/// more bytes than are left of it, or the last segment before all of it came.
bool KeepsIndicatedSize(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!t->sized)
        return true;
    uint32_t n = SegmentLength(f);
    if (n > t->remaining) {
        // As when the data outgrow a buffer made for the indicated size.
        LocalAbort(t, ch, kAbortGeneral, kErrNoMemory);
        return false;
    }
    t->remaining -= n;
    if ((f[0] & kSdoLastBit) && t->remaining != 0) {
        ProtocolAbort(t, ch, kAbortTypeLength);
        return false;
    }
    return true;
}

/// Asks the node for the next segment of the upload with the slot's toggle.
void RequestSegment(VSdoTransfer* t, uint16_t ch) {
    uint8_t d[kSdoFrameLength] = {
        static_cast<uint8_t>(kSdoCcsUploadSegment | ToggleBit(t->toggle))};
    if (!SendFrame(gSdo.channels[ch], d))
        SendFailed(t, ch);
}

/// The node sent the value in the initiate answer.
void TakeExpeditedUpload(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    SdoData& b = *c.buffer;
    uint32_t n = ExpeditedLength(f[0]);
    b.length = n;
    c.status = kSdoStUploadSizeKnown;
    if (!Callback(ch)) {
        LocalAbort(t, ch, kAbortGeneral, kSdoErrNoBufferSpace);
        return;
    }
    if (!b.data || b.size < n) {
        LocalAbort(t, ch, kAbortGeneral, kErrNoMemory);
        return;
    }
    std::memcpy(b.data, f + kSdoDataByte, n);
    b.length = n;
    c.error = kErrorPairOk;
    FinishIdle(t, ch, kSdoStUploadDone);
}

/// The node answered with a segmented upload: the user sizes the buffer, then the first segment
/// is asked for.
void StartSegmentedUpload(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    SdoData& b = *c.buffer;
    bool sized = f[0] & kSdoSizeBit;
    uint32_t size = 0;
    if (sized) {
        size = GetLe32(f + kSdoDataByte);
        // A node may not make the master reserve any amount it likes.
        if (size > gSdo.maxUpload) {
            LocalAbort(t, ch, kAbortOutOfMemory, kErrNoMemory);
            return;
        }
        t->remaining = size;
        t->sized = true;
        b.length = size;
    } else {
        b.length = kSdoUnknownUploadSize;
    }
    c.status = kSdoStUploadSizeKnown;
    if (!Callback(ch)) {
        LocalAbort(t, ch, kAbortGeneral, kSdoErrNoBufferSpace);
        return;
    }
    if (sized && (!b.data || b.size < size)) {
        LocalAbort(t, ch, kAbortOutOfMemory, kErrNoMemory);
        return;
    }
    c.status = kSdoStRunning;
    b.length = 0;
    t->state = VTransferState::UploadSegments;
    t->offset = 0;
    t->toggle = 0;
    RequestSegment(t, ch);
}

/// Sends the next segment of the download, or ends it once the last one was confirmed.
void ContinueDownload(VSdoTransfer* t, uint16_t ch) {
    VSdoChannel& c = gSdo.channels[ch];
    if (t->remaining == 0 && t->lastSent) {
        c.error = kErrorPairOk;
        FinishIdle(t, ch, kSdoStDownloadDone);
        return;
    }
    if (!SendNextSegment(*t, c))
        SendFailed(t, ch);
}

/// Why a client transfer cannot start on the channel, as its error; 1 when it can.
int CheckStart(VSdoChannel& c, uint16_t ch, VDirection direction) {
    if (c.server)
        return Fail(c, kErrClassSdo, kSdoErrServerOnly);
    const SdoData* b = c.buffer;
    if (!b || !b->data)
        return Fail(c, kErrClassSdo, kSdoErrNoBufferSpace);
    if (direction == VDirection::Upload && b->size == 0)
        return Fail(c, kErrClassSdo, kSdoErrNoLength);
    if (direction == VDirection::Download && b->length > b->size)
        return Fail(c, kErrClassSdoWarning, kSdoErrLengthAboveSize);
    if (FindTransfer(ch))
        return Fail(c, kErrClassSdo, kSdoErrOutstanding);
    return 1;
}

VInitiateSent SendUploadRequest(const VSdoChannel& c) {
    const SdoData& b = *c.buffer;
    return {SendInitiate(c, kSdoCcsInitUpload, {b.index, b.subIndex}, nullptr, 0), 0, false};
}

/// Up to 4 bytes go expedited; longer data, and zero bytes, go segmented with the size indicated.
VInitiateSent SendDownloadRequest(const VSdoChannel& c) {
    const SdoData& b = *c.buffer;
    VSdoObject object{b.index, b.subIndex};
    if (b.length >= 1 && b.length <= kSdoExpeditedData) {
        uint8_t command = ExpeditedCommand(kSdoCcsInitDownload, b.length);
        return {SendInitiate(c, command, object, b.data, b.length), 0, true};
    }
    return {SendSizeInitiate(c, kSdoCcsInitDownload, object, b.length), b.length, false};
}

int StartClient(uint16_t ch, VDirection direction) {
    VSdoChannel* cp = Lookup(ch);
    if (!cp)
        return 0;
    VSdoChannel& c = *cp;
    if (!CheckStart(c, ch, direction))
        return 0;
    VSdoTransfer* t = FreeTransfer();
    if (!t)
        return Fail(c, kErrClassSdo, kErrNoResources);
    bool upload = direction == VDirection::Upload;
    VInitiateSent request = upload ? SendUploadRequest(c) : SendDownloadRequest(c);
    if (!request.sent)
        return Fail(c, kErrClassSdo, kErrTxQueueFull);
    c.status = kSdoStRunning;
    c.error = kErrorPairOk;
    StartTransfer(*t, ch,
                  upload ? VTransferState::UploadInitiate : VTransferState::DownloadInitiate,
                  request.remaining);
    t->lastSent = request.lastSent;
    t->object = {c.buffer->index, c.buffer->subIndex};
    return 1;
}

} // namespace

namespace sdoengine {

void OnUploadInitiateAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!AwaitedAnswer(t, ch, f, kSdoScsInitUpload))
        return;
    if (f[0] & kSdoExpeditedBit)
        TakeExpeditedUpload(t, ch, f);
    else
        StartSegmentedUpload(t, ch, f);
}

void OnUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!AwaitedAnswer(t, ch, f, kSdoScsUploadSegment))
        return;
    if (!ToggleOk(t, ch, f[0]) || !KeepsIndicatedSize(t, ch, f) || !AppendSegment(t, ch, f))
        return;
    VSdoChannel& c = gSdo.channels[ch];
    if (f[0] & kSdoLastBit) {
        c.buffer->length = t->offset;
        c.error = kErrorPairOk;
        FinishIdle(t, ch, kSdoStUploadDone);
        return;
    }
    t->toggle ^= 1;
    RequestSegment(t, ch);
}

void OnDownloadInitiateAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!AwaitedAnswer(t, ch, f, kSdoScsInitDownload))
        return;
    t->state = VTransferState::DownloadSegments;
    ContinueDownload(t, ch);
}

void OnDownloadSegmentAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!AwaitedAnswer(t, ch, f, kSdoScsDownloadSegment))
        return;
    if (!ToggleOk(t, ch, f[0]))
        return;
    t->toggle ^= 1;
    ContinueDownload(t, ch);
}

} // namespace sdoengine

int sdo_StartUpload(uint16_t channel) {
    return StartClient(channel, VDirection::Upload);
}

int sdo_StartDownload(uint16_t channel) {
    return StartClient(channel, VDirection::Download);
}
