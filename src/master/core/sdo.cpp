// SDO client and server transfers (expedited and segmented).

#include "master/core/sdo.h"

#include "include/canopen/canopen_defs.h"
#include "master/core/canq.h"
#include "master/core/cq.h"
#include "master/core/mclock.h"
#include "master/core/tmr.h"

#include <cstring>

using namespace canopen;

namespace {

/// What a transfer slot carries out.
enum class VKind : uint8_t { ClientUpload, ClientDownload, ServerDownload, ServerUpload };

struct VSdoChannel {
    uint8_t node; ///< 0 = free
    SdoCallback callback;
    uint32_t status;
    uint16_t txId;
    uint16_t rxId;
    uint32_t server;
    SdoData* buffer;
    ErrorPair error;
};

struct VSdoTransfer {
    uint16_t channel; ///< 0 = free
    uint32_t remaining;
    uint32_t offset;
    uint8_t toggle;
    uint8_t segmented;
    uint16_t lastTime;
    VKind kind;
    bool initiated; ///< client: the initiate response has come
    bool lastSent;  ///< the segment with the last bit has gone out
    uint16_t index; ///< client: object of the request
    uint8_t subIndex;
};

struct VSdoState {
    VSdoChannel channels[kSdoChannels];
    VSdoTransfer transfers[kSdoTransfers];
    ErrorPair moduleError;
    uint16_t tickPeriod;
    uint16_t timeout;
    int tickSlot;
    CqQueue* queue;
    bool handling;
    uint32_t maxUpload = kSdoDefaultMaxUpload;
};

VSdoState gSdo;

constexpr uint16_t kDefaultTimeout = 4000;
constexpr uint32_t kServerFallbackAbort = 0x00000021;

uint16_t Now16() {
    return static_cast<uint16_t>(mclk_TickCount());
}

bool ValidChannel(uint16_t ch) {
    return ch >= kSdoFirstChannel && ch <= kSdoLastChannel;
}

VSdoChannel* Channel(uint16_t ch) {
    if (!ValidChannel(ch) || gSdo.channels[ch].node == 0)
        return nullptr;
    return &gSdo.channels[ch];
}

int ModuleFail(uint32_t cls, uint32_t code) {
    gSdo.moduleError = {cls, code};
    return 0;
}

/// Checks a channel argument: 103 outside the table, 104 for a free entry.
VSdoChannel* Lookup(uint16_t ch) {
    if (!ValidChannel(ch)) {
        ModuleFail(kErrClassSdo, kErrBadModuleId);
        return nullptr;
    }
    if (gSdo.channels[ch].node == 0) {
        ModuleFail(kErrClassSdo, kErrNoHandle);
        return nullptr;
    }
    return &gSdo.channels[ch];
}

int Fail(VSdoChannel& c, uint32_t cls, uint32_t code) {
    c.error = {cls, code};
    return 0;
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/// Sends one 8-byte SDO frame on the channel's transmit identifier; false when it could not be
/// queued.
bool SendFrame(const VSdoChannel& c, const uint8_t data[8]) {
    CanMsg m{};
    m.id = c.txId;
    m.length = kSdoFrameLength;
    std::memcpy(m.data, data, kSdoFrameLength);
    return canq_Send(&m) == 0;
}

bool SendInitiate(const VSdoChannel& c, uint8_t command, uint16_t index, uint8_t sub,
                  const uint8_t* payload, unsigned n) {
    uint8_t d[8] = {command, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8), sub};
    if (payload)
        std::memcpy(d + 4, payload, n);
    return SendFrame(c, d);
}

bool SendAbort(const VSdoChannel& c, uint16_t index, uint8_t sub, uint32_t code) {
    uint8_t d[8] = {kSdoCsAbort, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
                    sub};
    PutU32(d + 4, code);
    return SendFrame(c, d);
}

bool SendAbort(const VSdoChannel& c, uint32_t code) {
    return SendAbort(c, c.buffer ? c.buffer->index : 0, c.buffer ? c.buffer->subIndex : 0, code);
}

int Callback(uint16_t ch) {
    VSdoChannel& c = gSdo.channels[ch];
    return c.callback ? c.callback(ch) : 1;
}

VSdoTransfer* FindTransfer(uint16_t ch) {
    for (int i = 1; i < kSdoTransfers; ++i)
        if (gSdo.transfers[i].channel == ch)
            return &gSdo.transfers[i];
    return nullptr;
}

VSdoTransfer* FreeTransfer() {
    for (int i = 1; i < kSdoTransfers; ++i)
        if (gSdo.transfers[i].channel == 0)
            return &gSdo.transfers[i];
    return nullptr;
}

void StartTransfer(VSdoTransfer& t, uint16_t ch, VKind kind, uint32_t remaining, bool segmented) {
    t = VSdoTransfer{};
    t.channel = ch;
    t.kind = kind;
    t.remaining = remaining;
    t.segmented = segmented;
    t.lastTime = Now16();
}

/// Ends the transfer of slot `t` with `status`: frees the slot and calls the channel's user.
/// Returns the callback's answer.
int Finish(VSdoTransfer* t, uint16_t ch, uint32_t status) {
    if (t)
        *t = VSdoTransfer{};
    gSdo.channels[ch].status = status;
    return Callback(ch);
}

/// Ends a transfer with success; the channel is idle afterwards unless the callback already
/// started the next transfer.
void FinishIdle(VSdoTransfer* t, uint16_t ch, uint32_t status) {
    Finish(t, ch, status);
    if (!FindTransfer(ch))
        gSdo.channels[ch].status = kSdoStIdle;
}

/// Ends a transfer after a protocol fault: abort to the peer, error 505, status 4.
void ProtocolAbort(VSdoTransfer* t, uint16_t ch, uint32_t code) {
    VSdoChannel& c = gSdo.channels[ch];
    SendAbort(c, code);
    c.error = {kErrClassSdo, kSdoErrProtocol};
    Finish(t, ch, kSdoStAborted);
}

/// Ends a transfer that failed locally: abort to the peer, the given error, status 3.
void LocalAbort(VSdoTransfer* t, uint16_t ch, uint32_t abortCode, uint32_t error) {
    VSdoChannel& c = gSdo.channels[ch];
    SendAbort(c, abortCode);
    c.error = {kErrClassSdo, error};
    Finish(t, ch, kSdoStFailed);
}

bool ToggleOk(VSdoTransfer* t, uint16_t ch, uint8_t command) {
    uint8_t toggle = (command & kSdoToggleBit) ? 1 : 0;
    if (toggle == t->toggle)
        return true;
    ProtocolAbort(t, ch, kAbortToggle);
    return false;
}

/// True when an initiate response names the object the client asked for. A response naming
/// another object answers an earlier, abandoned request and belongs to no running transfer.
bool AnswersRequest(const VSdoTransfer& t, const uint8_t* f) {
    return uint16_t(f[1] | f[2] << 8) == t.index && f[3] == t.subIndex;
}

/// Sends the next segment of a download (client) or upload (server) with the slot's toggle:
/// 7 bytes, or the rest with the last bit (also when nothing is left, so that a transfer of
/// zero bytes still ends with a valid last segment).
bool SendNextSegment(VSdoTransfer& t, VSdoChannel& c) {
    uint8_t d[8] = {};
    uint8_t toggle = static_cast<uint8_t>(t.toggle ? kSdoToggleBit : 0);
    const uint8_t* src = c.buffer->data + t.offset;
    if (t.remaining > kSdoSegmentData) {
        d[0] = toggle;
        std::memcpy(d + 1, src, kSdoSegmentData);
        t.offset += kSdoSegmentData;
        t.remaining -= kSdoSegmentData;
    } else {
        uint32_t n = t.remaining;
        d[0] = static_cast<uint8_t>(((kSdoSegmentData - n) << kSdoSegUnusedShift) | toggle |
                                    kSdoLastBit);
        if (n)
            std::memcpy(d + 1, src, n);
        t.offset += n;
        t.remaining = 0;
        t.lastSent = true;
    }
    t.lastTime = Now16();
    return SendFrame(c, d);
}

/// Appends the data of a received segment; false (and the transfer ended) when it does not fit.
bool AppendSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* frame, uint32_t& n) {
    VSdoChannel& c = gSdo.channels[ch];
    n = kSdoSegmentData - ((frame[0] >> kSdoSegUnusedShift) & kSdoSegUnusedMask);
    if (!c.buffer->data || c.buffer->size < t->offset + n) {
        LocalAbort(t, ch, kAbortGeneral, kErrNoMemory);
        return false;
    }
    std::memcpy(c.buffer->data + t->offset, frame + 1, n);
    t->offset += n;
    return true;
}

// ---- client ----

void ClientUploadResponse(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    SdoData& b = *c.buffer;
    uint8_t cmd = f[0];
    if (cmd & kSdoExpeditedBit) {
        uint32_t n = (cmd & kSdoSizeBit)
                         ? kSdoExpeditedData - ((cmd >> kSdoInitUnusedShift) & kSdoInitUnusedMask)
                         : kSdoExpeditedData;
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
        std::memcpy(b.data, f + 4, n);
        b.length = n;
        c.error = kErrorPairOk;
        FinishIdle(t, ch, kSdoStUploadDone);
        return;
    }
    uint32_t size = 0;
    if (cmd & kSdoSizeBit) {
        size = GetU32(f + 4);
        // A node may not make the master reserve any amount it likes.
        if (size > gSdo.maxUpload) {
            LocalAbort(t, ch, kAbortOutOfMemory, kErrNoMemory);
            return;
        }
        t->remaining = size;
        b.length = size;
    } else {
        b.length = kSdoUnknownUploadSize;
    }
    c.status = kSdoStUploadSizeKnown;
    if (!Callback(ch)) {
        LocalAbort(t, ch, kAbortGeneral, kSdoErrNoBufferSpace);
        return;
    }
    if ((cmd & kSdoSizeBit) && (!b.data || b.size < size)) {
        LocalAbort(t, ch, kAbortOutOfMemory, kErrNoMemory);
        return;
    }
    c.status = kSdoStRunning;
    b.length = 0;
    t->segmented = 1;
    t->initiated = true;
    t->offset = 0;
    t->toggle = 0;
    uint8_t d[8] = {kSdoCcsUploadSegment};
    if (!SendFrame(c, d)) {
        c.error = {kErrClassSdo, kErrTxQueueFull};
        Finish(t, ch, kSdoStFailed);
    }
}

void ClientUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    if (!ToggleOk(t, ch, f[0]))
        return;
    uint32_t n = 0;
    if (!AppendSegment(t, ch, f, n))
        return;
    if (f[0] & kSdoLastBit) {
        c.buffer->length = t->offset;
        c.error = kErrorPairOk;
        FinishIdle(t, ch, kSdoStUploadDone);
        return;
    }
    t->toggle ^= 1;
    uint8_t d[8] = {static_cast<uint8_t>(kSdoCcsUploadSegment | (t->toggle ? kSdoToggleBit : 0))};
    if (!SendFrame(c, d)) {
        c.error = {kErrClassSdo, kErrTxQueueFull};
        Finish(t, ch, kSdoStFailed);
    }
}

void ClientDownloadStep(VSdoTransfer* t, uint16_t ch) {
    VSdoChannel& c = gSdo.channels[ch];
    if (t->remaining == 0 && t->lastSent) {
        c.error = kErrorPairOk;
        FinishIdle(t, ch, kSdoStDownloadDone);
        return;
    }
    if (!SendNextSegment(*t, c)) {
        c.error = {kErrClassSdo, kErrTxQueueFull};
        Finish(t, ch, kSdoStFailed);
    }
}

// ---- server ----

/// Answers a failed server request with an abort: the code the user left in the buffer, else
/// the fallback code.
void ServerRefuse(uint16_t ch, uint16_t index, uint8_t sub) {
    VSdoChannel& c = gSdo.channels[ch];
    c.status = kSdoStFailed;
    uint32_t code = 0;
    if (c.buffer && c.buffer->data && c.buffer->size >= 4)
        code = GetU32(c.buffer->data);
    SendAbort(c, index, sub, code ? code : kServerFallbackAbort);
}

// Takes a client's initiate request into the server channel's buffer and sets `status`;
// null (with the request refused) when the channel has no usable buffer.
SdoData* ServerTakeRequest(uint16_t ch, const uint8_t* f, uint32_t status) {
    VSdoChannel& c = gSdo.channels[ch];
    uint16_t index = static_cast<uint16_t>(f[1] | f[2] << 8);
    uint8_t sub = f[3];
    if (!c.buffer || !c.buffer->data) {
        c.error = {kErrClassSdo, kSdoErrNoBufferSpace};
        ServerRefuse(ch, index, sub);
        return nullptr;
    }
    if (c.buffer->size == 0) {
        c.error = {kErrClassSdo, kSdoErrNoLength};
        ServerRefuse(ch, index, sub);
        return nullptr;
    }
    c.buffer->index = index;
    c.buffer->subIndex = sub;
    c.status = status;
    return c.buffer;
}

void ServerInitDownload(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    uint16_t index = static_cast<uint16_t>(f[1] | f[2] << 8);
    uint8_t sub = f[3];
    uint8_t cmd = f[0];
    SdoData* taken = ServerTakeRequest(ch, f, kSdoStServerDownloadRequest);
    if (!taken)
        return;
    SdoData& b = *taken;
    uint8_t response[4] = {};
    if (!(cmd & kSdoExpeditedBit)) {
        uint32_t size = (cmd & kSdoSizeBit) ? GetU32(f + 4) : 0;
        b.length = size;
        if (!Callback(ch)) {
            ServerRefuse(ch, index, sub);
            return;
        }
        StartTransfer(*t, ch, VKind::ServerDownload, size, true);
        c.status = kSdoStRunning;
        SendInitiate(c, kSdoScsInitDownload, index, sub, response, 4);
        return;
    }
    uint32_t n = (cmd & kSdoSizeBit)
                     ? kSdoExpeditedData - ((cmd >> kSdoInitUnusedShift) & kSdoInitUnusedMask)
                     : kSdoExpeditedData;
    b.length = n;
    if (!Callback(ch)) {
        ServerRefuse(ch, index, sub);
        return;
    }
    if (!b.data || b.size < n) {
        c.error = {kErrClassSdo, kErrNoMemory};
        ServerRefuse(ch, index, sub);
        return;
    }
    std::memcpy(b.data, f + 4, n);
    b.length = n;
    c.status = kSdoStServerDownloadDone;
    if (!Callback(ch)) {
        ServerRefuse(ch, index, sub);
        return;
    }
    c.status = kSdoStIdle;
    SendInitiate(c, kSdoScsInitDownload, index, sub, response, 4);
}

void ServerDownloadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    if (!ToggleOk(t, ch, f[0]))
        return;
    uint32_t n = 0;
    if (!AppendSegment(t, ch, f, n))
        return;
    uint8_t toggle = static_cast<uint8_t>(t->toggle ? kSdoToggleBit : 0);
    uint8_t d[8] = {static_cast<uint8_t>(kSdoScsDownloadSegment | toggle)};
    if (f[0] & kSdoLastBit) {
        // The client hears of success only once the data were taken.
        c.buffer->length = t->offset;
        uint16_t index = c.buffer->index;
        uint8_t sub = c.buffer->subIndex;
        if (!Finish(t, ch, kSdoStServerDownloadDone)) {
            ServerRefuse(ch, index, sub);
            return;
        }
        c.status = kSdoStIdle;
        SendFrame(c, d);
        return;
    }
    t->toggle ^= 1;
    if (!SendFrame(c, d)) {
        c.error = {kErrClassSdo, kErrTxQueueFull};
        Finish(t, ch, kSdoStFailed);
    }
}

void ServerInitUpload(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    uint16_t index = static_cast<uint16_t>(f[1] | f[2] << 8);
    uint8_t sub = f[3];
    SdoData* taken = ServerTakeRequest(ch, f, kSdoStServerUploadRequest);
    if (!taken)
        return;
    SdoData& b = *taken;
    if (!Callback(ch)) {
        ServerRefuse(ch, index, sub);
        return;
    }
    if (!b.data || b.length > b.size) {
        c.error = {kErrClassSdo, kErrNoMemory};
        ServerRefuse(ch, index, sub);
        return;
    }
    uint32_t n = b.length;
    if (n >= 1 && n <= kSdoExpeditedData) {
        uint8_t cmd = static_cast<uint8_t>(kSdoScsInitUpload | kSdoExpeditedBit | kSdoSizeBit |
                                           ((kSdoExpeditedData - n) << kSdoInitUnusedShift));
        SendInitiate(c, cmd, index, sub, b.data, n);
        c.status = kSdoStServerUploadDone;
        Callback(ch);
        c.status = kSdoStIdle;
        return;
    }
    uint8_t size[4];
    PutU32(size, n);
    StartTransfer(*t, ch, VKind::ServerUpload, n, true);
    c.status = kSdoStRunning;
    SendInitiate(c, kSdoScsInitUpload | kSdoSizeBit, index, sub, size, 4);
}

void ServerUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    if (!ToggleOk(t, ch, f[0]))
        return;
    if (t->remaining <= kSdoSegmentData) {
        // The last segment: the transfer ends before it is sent.
        VSdoTransfer last = *t;
        Finish(t, ch, kSdoStServerUploadDone);
        c.status = kSdoStIdle;
        SendNextSegment(last, c); // built from the slot's offset and toggle
        return;
    }
    if (!SendNextSegment(*t, c)) {
        c.error = {kErrClassSdo, kErrTxQueueFull};
        Finish(t, ch, kSdoStFailed);
        return;
    }
    t->toggle ^= 1;
}

// ---- frame dispatch ----

void HandleFrame(const CanMsg& m) {
    uint16_t ch = m.param;
    VSdoChannel* cp = Channel(ch);
    if (!cp || m.length != kSdoFrameLength || !cp->buffer)
        return;
    VSdoChannel& c = *cp;
    const uint8_t* f = m.data;
    uint8_t group = f[0] & kSdoCommandMask;
    VSdoTransfer* t = FindTransfer(ch);
    if (t) {
        t->lastTime = Now16();
        if (group == kSdoCsAbort) {
            if (c.buffer->data && c.buffer->size >= 4) {
                std::memcpy(c.buffer->data, f + 4, 4);
                c.buffer->length = 4;
            }
            c.error = {kErrClassSdo, kSdoErrAbortByPeer};
            Finish(t, ch, kSdoStAborted);
            return;
        }
        if (group >= kSdoCcsBlockUpload) {
            ProtocolAbort(t, ch, kAbortGeneral);
            return;
        }
        switch (t->kind) {
        case VKind::ClientUpload:
            if (!t->initiated && group == kSdoScsInitUpload && !AnswersRequest(*t, f))
                return;
            if (!t->initiated && group == kSdoScsInitUpload)
                ClientUploadResponse(t, ch, f);
            else if (t->initiated && group == kSdoScsUploadSegment)
                ClientUploadSegment(t, ch, f);
            else
                ProtocolAbort(t, ch, kAbortCommand);
            return;
        case VKind::ClientDownload:
            if (!t->initiated && group == kSdoScsInitDownload && !AnswersRequest(*t, f))
                return;
            if (!t->initiated && group == kSdoScsInitDownload) {
                t->initiated = true;
                ClientDownloadStep(t, ch);
            } else if (t->initiated && group == kSdoScsDownloadSegment) {
                if (!ToggleOk(t, ch, f[0]))
                    return;
                t->toggle ^= 1;
                ClientDownloadStep(t, ch);
            } else {
                ProtocolAbort(t, ch, kAbortCommand);
            }
            return;
        case VKind::ServerDownload:
        case VKind::ServerUpload:
            if (group == kSdoCcsInitDownload || group == kSdoCcsInitUpload)
                ProtocolAbort(t, ch, kAbortStoreState);
            else if (t->kind == VKind::ServerDownload && group == kSdoCcsDownloadSegment)
                ServerDownloadSegment(t, ch, f);
            else if (t->kind == VKind::ServerUpload && group == kSdoCcsUploadSegment)
                ServerUploadSegment(t, ch, f);
            else
                ProtocolAbort(t, ch, kAbortCommand);
            return;
        }
        return;
    }
    if (!c.server)
        return; // nothing asked for: a stray answer
    uint16_t index = static_cast<uint16_t>(f[1] | f[2] << 8);
    uint8_t sub = f[3];
    if (group == kSdoCsAbort)
        return; // an abort is never answered
    VSdoTransfer* slot = FreeTransfer();
    if (!slot) {
        c.error = {kErrClassSdo, kErrNoResources};
        ServerRefuse(ch, index, sub);
        return;
    }
    if (group == kSdoCcsInitDownload)
        ServerInitDownload(slot, ch, f);
    else if (group == kSdoCcsInitUpload)
        ServerInitUpload(slot, ch, f);
    else
        SendAbort(c, index, sub, kAbortCommand);
}

int StartClient(uint16_t ch, bool upload) {
    VSdoChannel* cp = Lookup(ch);
    if (!cp)
        return 0;
    VSdoChannel& c = *cp;
    if (c.server)
        return Fail(c, kErrClassSdo, kSdoErrServerOnly);
    SdoData* b = c.buffer;
    if (!b || !b->data)
        return Fail(c, kErrClassSdo, kSdoErrNoBufferSpace);
    if (upload && b->size == 0)
        return Fail(c, kErrClassSdo, kSdoErrNoLength);
    if (!upload && b->length > b->size)
        return Fail(c, kErrClassSdoWarning, kSdoErrLengthAboveSize);
    if (FindTransfer(ch))
        return Fail(c, kErrClassSdo, kSdoErrOutstanding);
    VSdoTransfer* t = FreeTransfer();
    if (!t)
        return Fail(c, kErrClassSdo, kErrNoResources);
    bool sent;
    uint32_t remaining = 0;
    bool lastSent = false;
    if (upload) {
        sent = SendInitiate(c, kSdoCcsInitUpload, b->index, b->subIndex, nullptr, 0);
    } else if (b->length >= 1 && b->length <= kSdoExpeditedData) {
        uint32_t n = b->length;
        uint8_t cmd = static_cast<uint8_t>(kSdoCcsInitDownload | kSdoExpeditedBit | kSdoSizeBit |
                                           ((kSdoExpeditedData - n) << kSdoInitUnusedShift));
        sent = SendInitiate(c, cmd, b->index, b->subIndex, b->data, n);
        lastSent = true;
    } else {
        // Longer data, and zero bytes, go segmented with the size indicated.
        uint8_t size[4];
        PutU32(size, b->length);
        sent = SendInitiate(c, kSdoCcsInitDownload | kSdoSizeBit, b->index, b->subIndex, size, 4);
        remaining = b->length;
    }
    if (!sent)
        return Fail(c, kErrClassSdo, kErrTxQueueFull);
    c.status = kSdoStRunning;
    c.error = kErrorPairOk;
    StartTransfer(*t, ch, upload ? VKind::ClientUpload : VKind::ClientDownload, remaining,
                  remaining > 0);
    t->lastSent = lastSent;
    t->index = b->index;
    t->subIndex = b->subIndex;
    return 1;
}

} // namespace

int sdo_Init() {
    gSdo.moduleError = kErrorPairOk;
    canq_ClearFilter(kFilterAll, kRxTypeSdo);
    for (VSdoChannel& c : gSdo.channels)
        c = VSdoChannel{};
    for (VSdoTransfer& t : gSdo.transfers)
        t = VSdoTransfer{};
    gSdo.handling = false;
    if (gSdo.tickSlot)
        tmr_Remove(gSdo.tickSlot);
    gSdo.tickSlot = tmr_Add(gSdo.tickPeriod, 1, sdo_Tick);
    if (gSdo.tickSlot == 0)
        return ModuleFail(kErrClassSdo, kErrNoTimer);
    gSdo.queue = cq_Create(kCqCapacity, kCqElementSize, kRxTypeSdo, sdo_OnFrame);
    if (!gSdo.queue || !cq_Create(kCqCapacity, kCqElementSize, kSendQueue, nullptr))
        return ModuleFail(kErrClassSdo, kErrNoQueue);
    if (gSdo.timeout == 0)
        gSdo.timeout = kDefaultTimeout;
    return 1;
}

int sdo_Exit() {
    int ok = canq_ClearFilter(kFilterAll, kRxTypeSdo) == kFilterOk;
    ok &= tmr_Remove(gSdo.tickSlot);
    gSdo.tickSlot = 0;
    ok &= cq_Clear(cq_Queue(kRxTypeSdo));
    ok &= cq_Clear(cq_Queue(kSendQueue));
    gSdo.queue = nullptr;
    for (VSdoChannel& c : gSdo.channels)
        c = VSdoChannel{};
    for (VSdoTransfer& t : gSdo.transfers)
        t = VSdoTransfer{};
    return ok;
}

int sdo_SetTiming(uint16_t tickMs, uint16_t timeoutMs) {
    uint16_t period = tmr_GetPeriod();
    int ok = 1;
    if (tickMs < period) {
        tickMs = period;
        ok = ModuleFail(kErrClassSdoWarning, kSdoErrTiming);
    }
    if (timeoutMs < period) {
        timeoutMs = period;
        ok = ModuleFail(kErrClassSdoWarning, kSdoErrTiming);
    }
    gSdo.tickPeriod = tickMs;
    gSdo.timeout = timeoutMs;
    return ok;
}

void sdo_SetMaxUploadSize(uint32_t bytes) {
    gSdo.maxUpload = bytes;
}

int sdo_OpenChannel(uint8_t node, int server, SdoData* buffer, SdoCallback callback) {
    if (node < kMinNodeId || node > kMaxNodeId)
        return ModuleFail(kErrClassSdo, kErrBadModuleId);
    for (int i = kSdoFirstChannel; i <= kSdoLastChannel; ++i)
        if (gSdo.channels[i].node == node)
            return ModuleFail(kErrClassSdo, kSdoErrAlreadyOpen);
    if (!buffer)
        return ModuleFail(kErrClassSdo, kSdoErrNoBuffer);
    if (server && !buffer->data)
        return ModuleFail(kErrClassSdo, kSdoErrNoBufferSpace);
    if (server && buffer->size == 0)
        return ModuleFail(kErrClassSdo, kSdoErrNoLength);
    int ch = 0;
    for (int i = kSdoFirstChannel; i <= kSdoLastChannel && !ch; ++i)
        if (gSdo.channels[i].node == 0)
            ch = i;
    if (!ch)
        return ModuleFail(kErrClassSdo, kErrNoMemory);
    uint16_t toServer = static_cast<uint16_t>(kCobSdoRxBase + node);
    uint16_t toClient = static_cast<uint16_t>(kCobSdoTxBase + node);
    uint16_t rx = server ? toServer : toClient;
    if (canq_SetFilter(rx, kRxTypeSdo, static_cast<uint16_t>(ch)) != kFilterOk)
        return ModuleFail(kErrClassSdo, kErrIdTable);
    VSdoChannel& c = gSdo.channels[ch];
    c = VSdoChannel{};
    c.node = node;
    c.callback = callback;
    c.status = kSdoStIdle;
    c.txId = server ? toClient : toServer;
    c.rxId = rx;
    c.server = server ? 1 : 0;
    c.buffer = buffer;
    c.error = kErrorPairOk;
    gSdo.moduleError = kErrorPairOk;
    return ch;
}

int sdo_Close(uint16_t channel) {
    if (channel == 0) {
        int ok = 1;
        for (uint16_t i = kSdoFirstChannel; i <= kSdoLastChannel; ++i)
            if (gSdo.channels[i].node)
                ok &= sdo_Close(i);
        return ok;
    }
    VSdoChannel* c = Lookup(channel);
    if (!c)
        return 0;
    int ok = 1;
    if (canq_ClearFilter(c->rxId, kRxTypeSdo) != kFilterOk)
        ok = ModuleFail(kErrClassSdoWarning, kErrIdTable);
    // A transfer of a closed channel ends without calling anyone.
    if (VSdoTransfer* t = FindTransfer(channel))
        *t = VSdoTransfer{};
    *c = VSdoChannel{};
    return ok;
}

int sdo_StartUpload(uint16_t channel) {
    return StartClient(channel, true);
}

int sdo_StartDownload(uint16_t channel) {
    return StartClient(channel, false);
}

int sdo_Abort(uint16_t channel) {
    VSdoChannel* c = Lookup(channel);
    if (!c)
        return 0;
    VSdoTransfer* t = FindTransfer(channel);
    if (!t)
        return Fail(*c, kErrClassSdoWarning, kErrNoHandle);
    SendAbort(*c, kAbortGeneral);
    Finish(t, channel, kSdoStAbortedByMaster);
    return 1;
}

uint32_t sdo_State(uint16_t channel) {
    uint32_t s = sdo_GetStatus(channel);
    return s >= kSdoStServerDownloadRequest ? kSdoStRunning : s;
}

uint32_t sdo_GetStatus(uint16_t channel) {
    VSdoChannel* c = Lookup(channel);
    return c ? c->status : 0;
}

ErrorPair sdo_ErrorOf(uint16_t channel) {
    if (!ValidChannel(channel) || gSdo.channels[channel].node == 0)
        return gSdo.moduleError;
    return gSdo.channels[channel].error;
}

uint8_t sdo_NodeOf(uint16_t channel) {
    return ValidChannel(channel) ? gSdo.channels[channel].node : 0;
}

void sdo_OnFrame(uint16_t) {
    // Answers sent from here may be delivered locally into queue 3 again; they wait for the
    // loop below instead of recursing.
    if (gSdo.handling || !gSdo.queue)
        return;
    gSdo.handling = true;
    CanMsg m;
    while (cq_Get(gSdo.queue, &m) == kCqOk)
        HandleFrame(m);
    gSdo.handling = false;
}

void sdo_Tick() {
    sdo_OnFrame(0);
    uint16_t now = Now16();
    for (int i = 1; i < kSdoTransfers; ++i) {
        VSdoTransfer& t = gSdo.transfers[i];
        if (t.channel == 0)
            continue;
        if (static_cast<uint16_t>(now - t.lastTime) < gSdo.timeout)
            continue;
        uint16_t ch = t.channel;
        VSdoChannel& c = gSdo.channels[ch];
        SendAbort(c, kAbortTimeout);
        c.error = {kErrClassSdo, kErrTimeout};
        Finish(&t, ch, kSdoStFailed);
    }
}
