#pragma once
// Inner part of the SDO engine that the client (sdo_client) and the server
// (sdo_server) share: the channel table, the transfer slots with their states,
// building and sending frames, and how a transfer ends. Not for users of the
// engine, who include sdo.h.
//
// A transfer lives in a slot from its first frame to its end. Every end goes
// through Finish, which frees the slot before it calls the channel's user, so
// the user may start the next transfer from the callback:
//
//     c.error = kErrorPairOk;
//     FinishIdle(t, ch, kSdoStUploadDone); // t is free now; the channel idle unless reused

#include "master/frames/cq.h"
#include "master/frames/errorpair.h"
#include "master/services/sdo.h"

#include <cstdint>

namespace sdoengine {

/// State of a transfer slot: the side that runs it and what it waits for next.
enum class VTransferState : uint8_t {
    UploadInitiate,   ///< client: the answer to the initiate upload request
    UploadSegments,   ///< client: the segment it asked for
    DownloadInitiate, ///< client: the answer to the initiate download request
    DownloadSegments, ///< client: the confirmation of the segment it sent
    ServerDownload,   ///< server: the next segment of the client's data
    ServerUpload,     ///< server: the client's request for the next segment
};

/// An object as SDO frames address it.
struct VSdoObject {
    uint16_t index;
    uint8_t subIndex;
};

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
    uint16_t lastTime;
    VTransferState state;
    bool lastSent;     ///< the segment with the last bit (or all expedited data) has gone out
    bool sized;        ///< client upload: the node indicated the size; `remaining` bytes are due
    VSdoObject object; ///< client: object of the request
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

extern VSdoState gSdo;

// ---- channels and slots ----

/// The engine's clock for time-outs: milliseconds, wrapping at 2^16.
uint16_t Now16();
bool ValidChannel(uint16_t ch);
/// The open channel `ch`, null when free or outside the table.
VSdoChannel* Channel(uint16_t ch);
/// Checks a channel argument: null with the module's error 103 outside the table, 104 for a free
/// entry.
VSdoChannel* Lookup(uint16_t ch);
/// Sets the module's error; returns 0.
int ModuleFail(uint32_t cls, uint32_t code);
/// Sets the channel's error; returns 0.
int Fail(VSdoChannel& c, uint32_t cls, uint32_t code);
/// Calls the channel's user with the channel; 1 when it has none.
int Callback(uint16_t ch);
/// The slot of the channel's running transfer, null when none runs.
VSdoTransfer* FindTransfer(uint16_t ch);
/// A free slot, null when all are taken.
VSdoTransfer* FreeTransfer();
/// Takes slot `t` for a transfer of the channel with `remaining` bytes to go in segments.
void StartTransfer(VSdoTransfer& t, uint16_t ch, VTransferState state, uint32_t remaining);

// ---- frames ----

/// The object an initiate or abort frame names.
VSdoObject FrameObject(const uint8_t* f);
/// The command specifier bits of byte 0.
uint8_t CommandOf(const uint8_t* f);
/// The toggle bit of a segment frame for toggle 0 or 1.
uint8_t ToggleBit(uint8_t toggle);
/// Data bytes of a segment frame.
uint32_t SegmentLength(const uint8_t* frame);
/// Data bytes of an expedited initiate frame with command byte `command`.
uint32_t ExpeditedLength(uint8_t command);
/// Command byte of an expedited initiate frame of `specifier` carrying `n` (1..4) bytes.
uint8_t ExpeditedCommand(uint8_t specifier, uint32_t n);
/// Sends one 8-byte SDO frame on the channel's transmit identifier; false when it could not be
/// queued.
bool SendFrame(const VSdoChannel& c, const uint8_t data[8]);
/// Sends an initiate (or abort) frame for the object with up to 4 data bytes (`payload` may be
/// null).
bool SendInitiate(const VSdoChannel& c, uint8_t command, VSdoObject object, const uint8_t* payload,
                  unsigned n);
/// Sends the initiate frame of `specifier` for a segmented transfer, with the size indicated.
bool SendSizeInitiate(const VSdoChannel& c, uint8_t specifier, VSdoObject object, uint32_t size);
bool SendAbort(const VSdoChannel& c, VSdoObject object, uint32_t code);
/// An abort for the object of the channel's buffer.
bool SendAbort(const VSdoChannel& c, uint32_t code);

// ---- segments ----

/// False (and the transfer ended after a protocol fault) when the toggle of the segment frame
/// is not the one the slot expects.
bool ToggleOk(VSdoTransfer* t, uint16_t ch, uint8_t command);
/// Sends the next segment of a download (client) or upload (server) with the slot's toggle:
/// 7 bytes, or the rest with the last bit (also when nothing is left, so that a transfer of
/// zero bytes still ends with a valid last segment).
bool SendNextSegment(VSdoTransfer& t, VSdoChannel& c);
/// Appends the data of a received segment; false (and the transfer ended) when they do not fit.
bool AppendSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* frame);

// ---- ends of a transfer ----

/// Ends the transfer of slot `t` with `status`: frees the slot and calls the channel's user.
/// Returns the callback's answer.
int Finish(VSdoTransfer* t, uint16_t ch, uint32_t status);
/// Ends a transfer with success; the channel is idle afterwards unless the callback already
/// started the next transfer.
void FinishIdle(VSdoTransfer* t, uint16_t ch, uint32_t status);
/// Ends a transfer after a protocol fault: abort to the peer, error 505, status 4.
void ProtocolAbort(VSdoTransfer* t, uint16_t ch, uint32_t code);
/// Ends a transfer that failed locally: abort to the peer, the given error, status 3.
void LocalAbort(VSdoTransfer* t, uint16_t ch, uint32_t abortCode, uint32_t error);
/// Ends a transfer whose next frame could not be queued: error 105, status 3.
void SendFailed(VSdoTransfer* t, uint16_t ch);

} // namespace sdoengine
