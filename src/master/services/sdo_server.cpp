// SDO server: downloads into and uploads from the channel's buffer.

#include "master/services/sdo_server.h"

#include "include/canopen/canopen_defs.h"
#include "master/frames/bytes_le.h"

#include <cstring>

using namespace canopen;
using namespace sdoengine;

namespace {

/// Abort code of a refusal for which the user left none in the buffer.
constexpr uint32_t kServerFallbackAbort = 0x00000021;

/// Answers a failed request with an abort: the code the user left in the buffer, else the
/// fallback code.
void Refuse(uint16_t ch, VSdoObject object) {
    VSdoChannel& c = gSdo.channels[ch];
    c.status = kSdoStFailed;
    uint32_t code = 0;
    if (c.buffer && c.buffer->data && c.buffer->size >= kLe32Bytes)
        code = GetLe32(c.buffer->data);
    SendAbort(c, object, code ? code : kServerFallbackAbort);
}

/// Takes a client's initiate request into the channel's buffer and sets `status`; null (with
/// the request refused) when the channel has no usable buffer.
SdoData* TakeRequest(uint16_t ch, VSdoObject object, uint32_t status) {
    VSdoChannel& c = gSdo.channels[ch];
    if (!c.buffer || !c.buffer->data) {
        c.error = {kErrClassSdo, kSdoErrNoBufferSpace};
        Refuse(ch, object);
        return nullptr;
    }
    if (c.buffer->size == 0) {
        c.error = {kErrClassSdo, kSdoErrNoLength};
        Refuse(ch, object);
        return nullptr;
    }
    c.buffer->index = object.index;
    c.buffer->subIndex = object.subIndex;
    c.status = status;
    return c.buffer;
}

/// Calls the channel's user with the status the request set; a refusal is answered.
bool UserAccepts(uint16_t ch, VSdoObject object) {
    if (Callback(ch))
        return true;
    Refuse(ch, object);
    return false;
}

/// Confirms an initiate download request.
void ConfirmDownload(const VSdoChannel& c, VSdoObject object) {
    SendInitiate(c, kSdoScsInitDownload, object, nullptr, 0);
}

/// A client's initiate request, taken into the channel's buffer.
struct VServerRequest {
    uint16_t ch;
    VSdoObject object;
    SdoData& buffer;
    const uint8_t* frame;
};

/// A segmented download: the user checks it with the indicated size (0 when none), then the
/// segments are awaited.
void StartSegmentedDownload(VSdoTransfer* t, const VServerRequest& r) {
    const uint8_t* f = r.frame;
    uint32_t size = (f[0] & kSdoSizeBit) ? GetLe32(f + kSdoDataByte) : 0;
    r.buffer.length = size;
    if (!UserAccepts(r.ch, r.object))
        return;
    StartTransfer(*t, r.ch, VTransferState::ServerDownload, size);
    VSdoChannel& c = gSdo.channels[r.ch];
    c.status = kSdoStRunning;
    ConfirmDownload(c, r.object);
}

/// An expedited download: checked, taken and confirmed at once.
void TakeExpeditedDownload(const VServerRequest& r) {
    VSdoChannel& c = gSdo.channels[r.ch];
    SdoData& b = r.buffer;
    uint32_t n = ExpeditedLength(r.frame[0]);
    b.length = n;
    if (!UserAccepts(r.ch, r.object))
        return;
    if (!b.data || b.size < n) {
        c.error = {kErrClassSdo, kErrNoMemory};
        Refuse(r.ch, r.object);
        return;
    }
    std::memcpy(b.data, r.frame + kSdoDataByte, n);
    b.length = n;
    c.status = kSdoStServerDownloadDone;
    if (!UserAccepts(r.ch, r.object))
        return;
    c.status = kSdoStIdle;
    ConfirmDownload(c, r.object);
}

/// An upload: the user puts the value into the buffer; up to 4 bytes go expedited, more (and an
/// empty value) segmented.
void StartUpload(VSdoTransfer* t, const VServerRequest& r) {
    VSdoChannel& c = gSdo.channels[r.ch];
    SdoData& b = r.buffer;
    if (!UserAccepts(r.ch, r.object))
        return;
    if (!b.data || b.length > b.size) {
        c.error = {kErrClassSdo, kErrNoMemory};
        Refuse(r.ch, r.object);
        return;
    }
    uint32_t n = b.length;
    if (n >= 1 && n <= kSdoExpeditedData) {
        SendInitiate(c, ExpeditedCommand(kSdoScsInitUpload, n), r.object, b.data, n);
        c.status = kSdoStServerUploadDone;
        Callback(r.ch);
        c.status = kSdoStIdle;
        return;
    }
    StartTransfer(*t, r.ch, VTransferState::ServerUpload, n);
    c.status = kSdoStRunning;
    SendSizeInitiate(c, kSdoScsInitUpload, r.object, n);
}

/// A new initiate request while a transfer runs is a protocol fault; any other command but the
/// expected segment one as well.
bool ExpectedSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f, uint8_t segmentCommand) {
    uint8_t command = CommandOf(f);
    if (command == kSdoCcsInitDownload || command == kSdoCcsInitUpload) {
        ProtocolAbort(t, ch, kAbortStoreState);
        return false;
    }
    if (command != segmentCommand) {
        ProtocolAbort(t, ch, kAbortCommand);
        return false;
    }
    return true;
}

} // namespace

namespace sdoengine {

void OnServerRequest(uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    uint8_t command = CommandOf(f);
    if (command == kSdoCsAbort)
        return; // an abort is never answered
    VSdoTransfer* slot = FreeTransfer();
    if (!slot) {
        c.error = {kErrClassSdo, kErrNoResources};
        Refuse(ch, FrameObject(f));
        return;
    }
    VSdoObject object = FrameObject(f);
    if (command != kSdoCcsInitDownload && command != kSdoCcsInitUpload) {
        SendAbort(c, object, kAbortCommand);
        return;
    }
    bool upload = command == kSdoCcsInitUpload;
    SdoData* b =
        TakeRequest(ch, object, upload ? kSdoStServerUploadRequest : kSdoStServerDownloadRequest);
    if (!b)
        return;
    VServerRequest request{ch, object, *b, f};
    if (upload)
        StartUpload(slot, request);
    else if (f[0] & kSdoExpeditedBit)
        TakeExpeditedDownload(request);
    else
        StartSegmentedDownload(slot, request);
}

void OnServerDownloadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!ExpectedSegment(t, ch, f, kSdoCcsDownloadSegment))
        return;
    if (!ToggleOk(t, ch, f[0]) || !AppendSegment(t, ch, f))
        return;
    VSdoChannel& c = gSdo.channels[ch];
    uint8_t d[kSdoFrameLength] = {
        static_cast<uint8_t>(kSdoScsDownloadSegment | ToggleBit(t->toggle))};
    if (f[0] & kSdoLastBit) {
        // The client hears of success only once the data were taken.
        c.buffer->length = t->offset;
        VSdoObject object{c.buffer->index, c.buffer->subIndex};
        if (!Finish(t, ch, kSdoStServerDownloadDone)) {
            Refuse(ch, object);
            return;
        }
        c.status = kSdoStIdle;
        SendFrame(c, d);
        return;
    }
    t->toggle ^= 1;
    if (!SendFrame(c, d))
        SendFailed(t, ch);
}

void OnServerUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    if (!ExpectedSegment(t, ch, f, kSdoCcsUploadSegment))
        return;
    if (!ToggleOk(t, ch, f[0]))
        return;
    VSdoChannel& c = gSdo.channels[ch];
    if (t->remaining <= kSdoSegmentData) {
        // The last segment: the transfer ends before it is sent.
        VSdoTransfer last = *t;
        Finish(t, ch, kSdoStServerUploadDone);
        c.status = kSdoStIdle;
        SendNextSegment(last, c); // built from the slot's offset and toggle
        return;
    }
    if (!SendNextSegment(*t, c)) {
        SendFailed(t, ch);
        return;
    }
    t->toggle ^= 1;
}

} // namespace sdoengine
