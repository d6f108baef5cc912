// SDO engine: module life cycle, channel table, dispatch of received frames to
// the handler of the transfer's state, and time-outs. The client and the server
// live in sdo_client and sdo_server, what both use in sdo_common.

#include "master/services/sdo.h"

#include "include/canopen/canopen_defs.h"
#include "master/frames/bytes_le.h"
#include "master/frames/canq.h"
#include "master/frames/cq.h"
#include "master/services/sdo_client.h"
#include "master/services/sdo_common.h"
#include "master/services/sdo_server.h"
#include "master/timers/tmr.h"

#include <cstring>

using namespace canopen;
using namespace sdoengine;

namespace {

constexpr uint16_t kDefaultTimeout = 4000;

/// The peer aborted the transfer: its abort code becomes the buffer's data where it fits.
void OnPeerAbort(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    VSdoChannel& c = gSdo.channels[ch];
    if (c.buffer->data && c.buffer->size >= kLe32Bytes) {
        std::memcpy(c.buffer->data, f + kSdoDataByte, kLe32Bytes);
        c.buffer->length = kLe32Bytes;
    }
    c.error = {kErrClassSdo, kSdoErrAbortByPeer};
    Finish(t, ch, kSdoStAborted);
}

/// The object the channel's running transfer moves: the client's request, or on a server
/// channel the request it took into its buffer.
VSdoObject RunningObject(const VSdoTransfer& t, const VSdoChannel& c) {
    return c.server ? VSdoObject{c.buffer->index, c.buffer->subIndex} : t.object;
}

/// True when an abort frame ends the running transfer: it names the transfer's object, or
/// index 0 (as some devices send). An abort naming another object belongs to an earlier,
/// abandoned transfer.
bool AbortEndsTransfer(const VSdoTransfer& t, const VSdoChannel& c, const uint8_t* f) {
    VSdoObject named = FrameObject(f);
    VSdoObject running = RunningObject(t, c);
    return named.index == 0 || (named.index == running.index && named.subIndex == running.subIndex);
}

/// True when a client channel's frame is an initiate answer naming another object than the
/// running transfer's: it answers an earlier, abandoned request, whatever the transfer waits
/// for now.
bool AnswersEarlierRequest(const VSdoTransfer& t, const VSdoChannel& c, const uint8_t* f) {
    uint8_t command = CommandOf(f);
    if (c.server || (command != kSdoScsInitUpload && command != kSdoScsInitDownload))
        return false;
    VSdoObject named = FrameObject(f);
    return named.index != t.object.index || named.subIndex != t.object.subIndex;
}

/// A frame for a running transfer goes to the handler of the state it is in.
void OnTransferFrame(VSdoTransfer* t, uint16_t ch, const uint8_t* f) {
    switch (t->state) {
    case VTransferState::UploadInitiate:
        OnUploadInitiateAnswer(t, ch, f);
        return;
    case VTransferState::UploadSegments:
        OnUploadSegment(t, ch, f);
        return;
    case VTransferState::DownloadInitiate:
        OnDownloadInitiateAnswer(t, ch, f);
        return;
    case VTransferState::DownloadSegments:
        OnDownloadSegmentAnswer(t, ch, f);
        return;
    case VTransferState::ServerDownload:
        OnServerDownloadSegment(t, ch, f);
        return;
    case VTransferState::ServerUpload:
        OnServerUploadSegment(t, ch, f);
        return;
    }
}

void HandleFrame(const CanMsg& m) {
    uint16_t ch = m.param;
    VSdoChannel* c = Channel(ch);
    // A remote frame on an SDO identifier carries no SDO request or answer.
    if (!c || m.length != kSdoFrameLength || !c->buffer || (m.flags & kCanMsgRemote))
        return;
    const uint8_t* f = m.data;
    VSdoTransfer* t = FindTransfer(ch);
    if (!t) {
        if (c->server)
            OnServerRequest(ch, f);
        return; // on a client channel nothing was asked for: a stray answer
    }
    uint8_t command = CommandOf(f);
    // A frame of an earlier transfer neither ends this one nor counts as its peer's answer: a
    // node that keeps sending such frames does not keep the transfer from timing out.
    if (command == kSdoCsAbort && !AbortEndsTransfer(*t, *c, f))
        return;
    if (AnswersEarlierRequest(*t, *c, f))
        return;
    t->lastTime = Now16();
    if (command == kSdoCsAbort)
        OnPeerAbort(t, ch, f);
    else if (command >= kSdoCcsBlockUpload)
        ProtocolAbort(t, ch, kAbortGeneral);
    else
        OnTransferFrame(t, ch, f);
}

/// Ends a transfer whose peer did not answer in time: abort to the peer, error 108, status 3.
void TimeOut(VSdoTransfer* t) {
    uint16_t ch = t->channel;
    VSdoChannel& c = gSdo.channels[ch];
    SendAbort(c, kAbortTimeout);
    c.error = {kErrClassSdo, kErrTimeout};
    Finish(t, ch, kSdoStFailed);
}

void ClearTables() {
    for (VSdoChannel& c : gSdo.channels)
        c = VSdoChannel{};
    for (VSdoTransfer& t : gSdo.transfers)
        t = VSdoTransfer{};
}

} // namespace

int sdo_Init() {
    gSdo.moduleError = kErrorPairOk;
    canq_ClearFilter(kFilterAll, kRxTypeSdo);
    ClearTables();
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
    ClearTables();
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
    const VSdoChannel* c = Channel(channel);
    return c ? c->error : gSdo.moduleError;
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
        if (t.channel != 0 && static_cast<uint16_t>(now - t.lastTime) >= gSdo.timeout)
            TimeOut(&t);
    }
}
