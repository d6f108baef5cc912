// Parts of the SDO engine that client and server share.

#include "master/services/sdo_common.h"

#include "include/canopen/canopen_defs.h"
#include "master/frames/bytes_le.h"
#include "master/frames/canq.h"
#include "master/frames/mclock.h"

#include <cstring>

using namespace canopen;

namespace sdoengine {

VSdoState gSdo;

// ---- channels and slots ----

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

int ModuleFail(uint32_t cls, uint32_t code) {
    gSdo.moduleError = {cls, code};
    return 0;
}

int Fail(VSdoChannel& c, uint32_t cls, uint32_t code) {
    c.error = {cls, code};
    return 0;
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
    return FindTransfer(0);
}

void StartTransfer(VSdoTransfer& t, uint16_t ch, VTransferState state, uint32_t remaining) {
    t = VSdoTransfer{};
    t.channel = ch;
    t.state = state;
    t.remaining = remaining;
    t.lastTime = Now16();
}

// ---- frames ----

VSdoObject FrameObject(const uint8_t* f) {
    return {static_cast<uint16_t>(f[kSdoIndexByte] | f[kSdoIndexByte + 1] << 8),
            f[kSdoSubIndexByte]};
}

uint8_t CommandOf(const uint8_t* f) {
    return f[0] & kSdoCommandMask;
}

uint8_t ToggleBit(uint8_t toggle) {
    return toggle ? kSdoToggleBit : 0;
}

uint32_t SegmentLength(const uint8_t* frame) {
    return kSdoSegmentData - ((frame[0] >> kSdoSegUnusedShift) & kSdoSegUnusedMask);
}

uint32_t ExpeditedLength(uint8_t command) {
    if (!(command & kSdoSizeBit))
        return kSdoExpeditedData;
    return kSdoExpeditedData - ((command >> kSdoInitUnusedShift) & kSdoInitUnusedMask);
}

uint8_t ExpeditedCommand(uint8_t specifier, uint32_t n) {
    return static_cast<uint8_t>(specifier | kSdoExpeditedBit | kSdoSizeBit |
                                ((kSdoExpeditedData - n) << kSdoInitUnusedShift));
}

bool SendFrame(const VSdoChannel& c, const uint8_t data[8]) {
    CanMsg m{};
    m.id = c.txId;
    m.length = kSdoFrameLength;
    std::memcpy(m.data, data, kSdoFrameLength);
    return canq_Send(&m) == 0;
}

bool SendInitiate(const VSdoChannel& c, uint8_t command, VSdoObject object, const uint8_t* payload,
                  unsigned n) {
    uint8_t d[kSdoFrameLength] = {command};
    d[kSdoIndexByte] = static_cast<uint8_t>(object.index);
    d[kSdoIndexByte + 1] = static_cast<uint8_t>(object.index >> 8);
    d[kSdoSubIndexByte] = object.subIndex;
    if (payload)
        std::memcpy(d + kSdoDataByte, payload, n);
    return SendFrame(c, d);
}

bool SendSizeInitiate(const VSdoChannel& c, uint8_t specifier, VSdoObject object, uint32_t size) {
    uint8_t b[kLe32Bytes];
    PutLe32(b, size);
    return SendInitiate(c, static_cast<uint8_t>(specifier | kSdoSizeBit), object, b, sizeof b);
}

bool SendAbort(const VSdoChannel& c, VSdoObject object, uint32_t code) {
    uint8_t b[kLe32Bytes];
    PutLe32(b, code);
    return SendInitiate(c, kSdoCsAbort, object, b, sizeof b);
}

bool SendAbort(const VSdoChannel& c, uint32_t code) {
    VSdoObject object{};
    if (c.buffer)
        object = {c.buffer->index, c.buffer->subIndex};
    return SendAbort(c, object, code);
}

// ---- segments ----

bool ToggleOk(VSdoTransfer* t, uint16_t ch, uint8_t command) {
    uint8_t toggle = (command & kSdoToggleBit) ? 1 : 0;
    if (toggle == t->toggle)
        return true;
    ProtocolAbort(t, ch, kAbortToggle);
    return false;
}

bool SendNextSegment(VSdoTransfer& t, VSdoChannel& c) {
    uint8_t d[kSdoFrameLength] = {};
    uint8_t toggle = ToggleBit(t.toggle);
    const uint8_t* src = c.buffer->data + t.offset;
    if (t.remaining > kSdoSegmentData) {
        d[0] = toggle;
        std::memcpy(d + kSdoSegmentDataByte, src, kSdoSegmentData);
        t.offset += kSdoSegmentData;
        t.remaining -= kSdoSegmentData;
    } else {
        uint32_t n = t.remaining;
        d[0] = static_cast<uint8_t>(((kSdoSegmentData - n) << kSdoSegUnusedShift) | toggle |
                                    kSdoLastBit);
        if (n)
            std::memcpy(d + kSdoSegmentDataByte, src, n);
        t.offset += n;
        t.remaining = 0;
        t.lastSent = true;
    }
    t.lastTime = Now16();
    return SendFrame(c, d);
}

bool AppendSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* frame) {
    VSdoChannel& c = gSdo.channels[ch];
    uint32_t n = SegmentLength(frame);
    if (!c.buffer->data || c.buffer->size < t->offset + n) {
        LocalAbort(t, ch, kAbortGeneral, kErrNoMemory);
        return false;
    }
    std::memcpy(c.buffer->data + t->offset, frame + kSdoSegmentDataByte, n);
    t->offset += n;
    return true;
}

// ---- ends of a transfer ----

int Finish(VSdoTransfer* t, uint16_t ch, uint32_t status) {
    if (t)
        *t = VSdoTransfer{};
    gSdo.channels[ch].status = status;
    return Callback(ch);
}

void FinishIdle(VSdoTransfer* t, uint16_t ch, uint32_t status) {
    Finish(t, ch, status);
    if (!FindTransfer(ch))
        gSdo.channels[ch].status = kSdoStIdle;
}

void ProtocolAbort(VSdoTransfer* t, uint16_t ch, uint32_t code) {
    VSdoChannel& c = gSdo.channels[ch];
    SendAbort(c, code);
    c.error = {kErrClassSdo, kSdoErrProtocol};
    Finish(t, ch, kSdoStAborted);
}

void LocalAbort(VSdoTransfer* t, uint16_t ch, uint32_t abortCode, uint32_t error) {
    VSdoChannel& c = gSdo.channels[ch];
    SendAbort(c, abortCode);
    c.error = {kErrClassSdo, error};
    Finish(t, ch, kSdoStFailed);
}

void SendFailed(VSdoTransfer* t, uint16_t ch) {
    gSdo.channels[ch].error = {kErrClassSdo, kErrTxQueueFull};
    Finish(t, ch, kSdoStFailed);
}

} // namespace sdoengine
