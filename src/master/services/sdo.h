#pragma once
// SDO engine: expedited and segmented SDO transfers as client towards the nodes
// and as server for the master's own object dictionary. Frames arrive through
// SDO queue 3 and leave through the frame sender; results go to a callback per
// channel. Every function returns 1 (or a channel number) for success and 0 for
// failure, leaving the ErrorPair in the channel (or in the module).

#include "master/frames/errorpair.h"

#include <cstdint>

/// Transfer buffer of an SDO channel, owned by the channel's user.
struct SdoData {
    uint8_t* data;
    uint32_t size;   ///< bytes the buffer holds
    uint32_t length; ///< bytes of data in it
    uint16_t index;
    uint8_t subIndex;
};

/// Called with the channel number whenever the channel's status needs its user; returns 1 to
/// accept, 0 to refuse.
using SdoCallback = int (*)(uint16_t channel);

constexpr int kSdoChannels = 128;  ///< channel 0 unused
constexpr int kSdoTransfers = 128; ///< slot 0 unused
constexpr uint16_t kSdoFirstChannel = 1;
constexpr uint16_t kSdoLastChannel = 127;
/// Highest upload size a node may indicate (default); larger uploads are aborted.
constexpr uint32_t kSdoDefaultMaxUpload = 16u * 1024u * 1024u;
/// Buffer length asked for when an upload does not indicate its size.
constexpr uint32_t kSdoUnknownUploadSize = 255;

/// Channel status.
constexpr uint32_t kSdoStAbortedByMaster = 0;
constexpr uint32_t kSdoStRunning = 1;
constexpr uint32_t kSdoStIdle = 2;
constexpr uint32_t kSdoStFailed = 3;
constexpr uint32_t kSdoStAborted = 4;
constexpr uint32_t kSdoStServerDownloadRequest = 5;
constexpr uint32_t kSdoStServerUploadRequest = 6;
constexpr uint32_t kSdoStServerDownloadDone = 8;
constexpr uint32_t kSdoStServerUploadDone = 9;
constexpr uint32_t kSdoStUploadSizeKnown = 10;
constexpr uint32_t kSdoStUploadDone = 11;
constexpr uint32_t kSdoStDownloadDone = 12;

/// SDO engine codes (class 600 unless noted).
constexpr uint32_t kSdoErrTiming = 10;           ///< class 500: value raised to the timer period
constexpr uint32_t kSdoErrLengthAboveSize = 508; ///< class 500
constexpr uint32_t kSdoErrAlreadyOpen = 501;
constexpr uint32_t kSdoErrNoLength = 502;
constexpr uint32_t kSdoErrNoBuffer = 503;
constexpr uint32_t kSdoErrNoBufferSpace = 504;
constexpr uint32_t kSdoErrProtocol = 505;
constexpr uint32_t kSdoErrAbortByPeer = 507;
constexpr uint32_t kSdoErrOutstanding = 509;
constexpr uint32_t kSdoErrServerOnly = 510;

/// Clears the SDO identifiers from the filter and both tables, registers the tick, creates
/// queue 3 (notify sdo_OnFrame) and queue 0.
int sdo_Init();
/// Removes identifiers, tick and queues.
int sdo_Exit();
/// Tick period and response time-out in ms; each is raised to the service-timer period.
int sdo_SetTiming(uint16_t tickMs, uint16_t timeoutMs);
/// Highest upload size a node may indicate.
void sdo_SetMaxUploadSize(uint32_t bytes);
/// Opens a client (server = 0) or server channel for `node` 1..127; returns the channel.
int sdo_OpenChannel(uint8_t node, int server, SdoData* buffer, SdoCallback callback);
/// Closes one channel, or all with 0; a running transfer ends silently.
int sdo_Close(uint16_t channel);
/// Starts reading object buffer->index/subIndex of the node into the buffer.
int sdo_StartUpload(uint16_t channel);
/// Starts writing buffer->length bytes to object buffer->index/subIndex of the node.
int sdo_StartDownload(uint16_t channel);
/// Aborts the channel's transfer with 0x08000000; it ends with status 0.
int sdo_Abort(uint16_t channel);
/// Status with the transient values 5..12 reported as running.
uint32_t sdo_State(uint16_t channel);
/// Raw status.
uint32_t sdo_GetStatus(uint16_t channel);
/// The channel's pair, or the module's for an invalid channel.
ErrorPair sdo_ErrorOf(uint16_t channel);
/// Node id of an open channel, 0 when free or invalid.
uint8_t sdo_NodeOf(uint16_t channel);
/// Notify of queue 3: handles the queued frames.
void sdo_OnFrame(uint16_t param);
/// Cyclic tick: handles what is left in queue 3 and ends transfers that timed out.
void sdo_Tick();
