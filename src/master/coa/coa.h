#pragma once
// Master core: the master library's upper layer under the CAN access object.
// It opens and closes the driver with all protocol modules, keeps one entry
// per node id, runs the tool's start-up on the bus (boot-up, start-up probe,
// start query), behaves as a CANopen slave with its own node id (guarding
// answers, NMT, a small object dictionary served by SDO), starts SDO transfers
// into per-node buffers, hosts the LSS master (coalss.h), and reports
// everything as CoaEvent records through one callback. Functions return 1 / 0
// (or a count) and leave the core's last ErrorPair; class 30999 marks the
// core's own errors.

#include "master/coa/coaevent.h"
#include "master/frames/errorpair.h"
#include "master/services/sdo.h"

#include <cstdint>

/// What the CAN access object tells the core about the tool.
struct CoaSettings {
    uint16_t ownNodeId; ///< 0 = none: the tool cannot start on the bus
    const char* deviceName;
    const char* softwareVersion;
    uint32_t appFlag;
};

/// Guarding state of a node (coa_GetGuardState).
struct CoaGuardState {
    uint32_t expected;
    uint32_t reported;
    uint32_t status;
};

/// Master states.
constexpr int kCoaMasterNone = 0;    ///< not running, or start-up pending
constexpr int kCoaMasterConsent = 1; ///< running as master after the user's consent
constexpr int kCoaMasterClaimed = 2; ///< running after a claim through object 0x1F10

constexpr uint32_t kCoaEventRingSize = 27541;
/// Buffer size up to which a node uses its inline buffer.
constexpr uint32_t kCoaInlineBuffer = 4;
/// Longest file name object 0x3000 takes.
constexpr uint32_t kCoaMaxFileName = 260;
/// Largest file object 0x3001 reads or writes.
constexpr uint32_t kCoaMaxFileSize = 16u * 1024u * 1024u;

/// Start-up probe: identifier, interval and number of frames before the start query.
constexpr uint32_t kCoaProbeId = 0x6E0;
constexpr uint32_t kCoaProbeIntervalMs = 500;
constexpr int kCoaProbeFrames = 5;
/// Delay of the stop after another device claimed the master role.
constexpr uint32_t kCoaClaimStopDelayMs = 200;

// ---- life cycle ----
/// Copies the settings and requests the SDO server channel of the own node id.
int coa_SetSettings(const CoaSettings* settings);
/// The receiver of every event record.
void coa_SetEventCallback(CoaEventCallback callback);
/// Kept for the access object's interface; does nothing.
int coa_SetMasterNodeId(uint16_t node);
/// The directory that holds the files of objects 0x3000 and 0x3001 (the program's private data
/// directory). Without one the bus can neither read nor write files.
int coa_SetFileDirectory(const char* path);
/// Opens the driver and every protocol module; the own SDO server channel is open afterwards.
int coa_Init(uint32_t kbit, uint16_t sdoTimeoutMs, const char* appName, uint32_t flag,
             const void* parameterBlock, void** event);
/// Closes every module and the driver.
int coa_Exit();
/// Starts traffic, sends the boot-up and starts the start-up probe.
int coa_Start();
/// Stops traffic and releases the channel; posts event 7.
int coa_Stop();
/// True while running as master (states 1 and 2).
int coa_IsRunning();
/// Answer to the start query (what = 1): proceed runs as master, else the core stops.
int coa_AnswerStartQuery(int what, int proceed);
/// kCoaMaster... state.
int coa_MasterState();
/// The tool's own NMT state as it answers guarding.
uint8_t coa_OwnNmtState();

// ---- nodes and SDO ----
/// Asks for an SDO channel of the node; it opens at once when the master runs (or for the
/// own node id as the server channel).
int coa_RequestSdoChannel(uint8_t node);
/// Opens the requested channels: the own server always, client channels while running.
int coa_OpenRequestedSdoChannels();
/// Closes the node's channel, or with 0 every client channel (the own server channel stays).
int coa_ReleaseSdoChannels(uint8_t node);
/// 0 no channel, 2 a transfer runs, else 1.
int coa_GetSdoState(uint8_t node);
/// Aborts the node's transfer; no event follows.
int coa_AbortSdo(uint8_t node);
/// The SDO error code of the node's channel, 0 without one.
uint32_t coa_GetSdoResult(uint8_t node);
/// Sizes the node's buffer for `length` bytes and copies `data` in when given.
int coa_SetNodeBuffer(uint8_t node, const uint8_t* data, uint32_t length);
/// The node's buffer record (valid until the node's next transfer), null for an invalid node.
const SdoData* coa_NodeBuffer(uint8_t node);
/// Downloads `length` bytes of `data` to the node's object; the end comes as event 8.
int coa_SdoDownloadBuffer(uint8_t node, uint16_t index, uint8_t subIndex, uint32_t length,
                          const uint8_t* data);
/// Downloads a whole file; returns its byte count, 0 on failure.
uint32_t coa_SdoDownloadFile(uint8_t node, uint16_t index, uint8_t subIndex, const char* path);
/// Uploads the node's object into the node's buffer; the end comes as event 8.
int coa_SdoUpload(uint8_t node, uint16_t index, uint8_t subIndex);

// ---- NMT and guarding ----
/// NMT command (4 stop, 5 start, 6 reset, 7 reset communication, 127 pre-operational) to a node
/// or, with 0, to all.
int coa_SendNmt(uint8_t node, uint32_t command);
/// Expected state, reported state and guard status of the node.
int coa_GetGuardState(uint8_t node, CoaGuardState* record);
/// Guards the node; status changes come as event 6.
int coa_StartGuarding(uint8_t node, uint16_t guardTimeMs, uint8_t lifeTimeFactor);
/// Ends guarding of the node.
int coa_StopGuarding(uint8_t node);

// ---- frames and driver ----
/// Sends one raw 11-bit frame (flags: kCanMsgRemote).
int coa_SendFrame(uint32_t id, uint16_t flags, uint16_t length, const uint8_t data[8]);
/// Tests whether the named interface can be opened (fills a QbxTestResult).
int coa_TestDriver(const char* interfaceName, const char* appName, uint32_t flag, void* result);

// ---- errors and events ----
/// The core's last error.
ErrorPair coa_GetLastError();
/// Sets the core's last error to {30999, code}; returns 0.
int coa_SetError(uint32_t code);
/// Sets the core's last error to any pair.
void coa_SetLastError(ErrorPair pair);
/// Posts an event of `type` for `node` (outside 1..127: 0) with the core's last error.
void coa_PostEvent(uint16_t node, uint32_t type, uint32_t subCode);
