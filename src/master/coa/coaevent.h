#pragma once
// Event records through which the master core reports upwards, and their types.

#include "master/frames/errorpair.h"
#include "master/services/sdo.h"

#include <cstdint>

/// One report of the master core. The core owns the records; a receiver gives a record back by
/// clearing `inUse`. `sdo.data` stays valid only until the node's next transfer.
struct CoaEvent {
    uint32_t type;
    uint32_t subCode;
    uint16_t node; ///< 0 = none
    SdoData sdo;   ///< the node's SDO buffer record at the time of the event
    ErrorPair error;
    uint32_t inUse;
};

// Event types.
constexpr uint32_t kCoaEvStartQuery = 1;    ///< the start-up probe got no claim: run as master?
constexpr uint32_t kCoaEvOtherMaster = 2;   ///< another device claimed the master role; stopping
constexpr uint32_t kCoaEvRunning = 3;       ///< master running
constexpr uint32_t kCoaEvSdoOpened = 4;     ///< SDO channel of the node opened
constexpr uint32_t kCoaEvError = 5;         ///< error; the pair carries it
constexpr uint32_t kCoaEvGuardStatus = 6;   ///< guard status changed; sub-code = status
constexpr uint32_t kCoaEvStopped = 7;       ///< master stopped
constexpr uint32_t kCoaEvSdoDone = 8;       ///< SDO transfer ended; sub-code = end status
constexpr uint32_t kCoaEvDriverError = 256; ///< sub-code = driver error code
constexpr uint32_t kCoaEvEmergency = 257;   ///< sub-code = emergency error code
constexpr uint32_t kCoaEvLssBitRate = 258;  ///< sub-code = new bit rate in kbit/s
constexpr uint32_t kCoaEvLssDone = 259;     ///< LSS sequence finished successfully

// Sub-codes of kCoaEvSdoDone.
constexpr uint32_t kCoaSdoFailed = 3;
constexpr uint32_t kCoaSdoAborted = 4; ///< pair {5000, abort code}
constexpr uint32_t kCoaSdoServerUploadDone = 9;
constexpr uint32_t kCoaSdoUploadDone = 11;
constexpr uint32_t kCoaSdoDownloadDone = 12;

/// Receiver of every event record.
using CoaEventCallback = void (*)(CoaEvent* event);
