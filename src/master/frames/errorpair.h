#pragma once
// Status record of the master library: {class, code}. {1, 1} is success.

#include <cstdint>

/// Status of a master-library call: class names the module or kind, code the reason.
struct ErrorPair {
    uint32_t errClass;
    uint32_t code;
};

constexpr uint32_t kErrClassSuccess = 1;
constexpr uint32_t kErrCodeSuccess = 1;
constexpr uint32_t kErrClassGuardWarning = 100;
constexpr uint32_t kErrClassGuard = 200;
constexpr uint32_t kErrClassPdoWarning = 300;
constexpr uint32_t kErrClassPdo = 400;
constexpr uint32_t kErrClassSdoWarning = 500;
constexpr uint32_t kErrClassSdo = 600;
constexpr uint32_t kErrClassMonitorWarning = 700;
constexpr uint32_t kErrClassMonitor = 800;
constexpr uint32_t kErrClassDriver = 1100;
constexpr uint32_t kErrClassLibrary = 1200;
constexpr uint32_t kErrClassSdoAbort = 5000;
constexpr uint32_t kErrClassEmergency = 5100;
constexpr uint32_t kErrClassCore = 30999;

// Library codes shared by the modules (texts belong to the CAN access object).
constexpr uint32_t kErrNoTimer = 10;
constexpr uint32_t kErrNoQueue = 11;
constexpr uint32_t kErrNoResources = 12;
constexpr uint32_t kErrIdTable = 13;
constexpr uint32_t kErrNoSpec = 1;
constexpr uint32_t kErrAlreadyRegistered = 101;
constexpr uint32_t kErrNoMemory = 102;
constexpr uint32_t kErrBadModuleId = 103;
constexpr uint32_t kErrNoHandle = 104;
constexpr uint32_t kErrTxQueueFull = 105;
constexpr uint32_t kErrNoCommState = 106;
constexpr uint32_t kErrGuardFailed = 107;
constexpr uint32_t kErrTimeout = 108;
constexpr uint32_t kErrIdRange = 606;      ///< layer 2: an error frame was read
constexpr uint32_t kErrRxQueueEmpty = 607; ///< layer 2: nothing to read
constexpr uint32_t kErrChannelLocked = 801;
constexpr uint32_t kErrTimerUnavailable = 812;
constexpr uint32_t kErrHandleMismatch = 813;
constexpr uint32_t kErrNullPointer = 831;

// The driver type the master core refuses to run on (qbxDriverType), and the driver code (class
// 1100) it reports then; the text of that code depends on the driver type.
constexpr uint32_t kDriverTypeRefused = 3;
constexpr uint32_t kDriverErrTypeRefused = 11;

// Codes of the master core (class 30999).
constexpr uint32_t kCoaErrNoNodeId = 1;
constexpr uint32_t kCoaErrParameter = 2;
constexpr uint32_t kCoaErrNoMemory = 3;
constexpr uint32_t kCoaErrSdoBusy = 4;
constexpr uint32_t kCoaErrFileOpen = 5;
constexpr uint32_t kCoaErrFileIo = 6;
constexpr uint32_t kCoaErrLssBitRate = 7;
constexpr uint32_t kCoaErrLssNoSlave = 8;

/// The success pair.
constexpr ErrorPair kErrorPairOk{kErrClassSuccess, kErrCodeSuccess};

inline bool IsSuccess(const ErrorPair& e) {
    return e.errClass == kErrClassSuccess;
}
