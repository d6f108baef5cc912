#pragma once
// Identifier filter, frame receiver and frame sender between the driver and the
// protocol modules. Each protocol module registers its identifiers with its
// receive type and reads the queue of that number.

#include "master/frames/cq.h"

#include <cstdint>

/// Receive types; the number is also the index of the owner's queue.
constexpr uint8_t kRxTypeNone = 0;    ///< queue 0 holds frames waiting to be sent again
constexpr uint8_t kRxTypeGuard = 1;   ///< node guarding: data length below 3
constexpr uint8_t kRxTypePdo = 2;     ///< PDO service: data length up to 8
constexpr uint8_t kRxTypeSdo = 3;     ///< SDO engine: data length exactly 8
constexpr uint8_t kRxTypeMonitor = 4; ///< node monitor: data length 0
constexpr uint8_t kRxTypeLayer2 = 5;  ///< layer-2 access
constexpr int kSendQueue = 0;
constexpr int kLayer2Queue = 5;

constexpr uint32_t kFilterSize = 2048; ///< identifiers 0..2047
constexpr uint32_t kFilterAll = 0xFFFF;
/// Identifier of an error frame in the layer-2 queue: kErrorFrameBase + driver error code.
constexpr uint32_t kErrorFrameBase = 2048;
/// Identifier that reports an empty layer-2 queue at the layer-2 interface.
constexpr uint32_t kEmptyQueueId = 2049;
/// Layer-2 queue level at which the receiver pauses in mode kRxModeAll.
constexpr unsigned kLayer2PauseLevel = 200;

/// Frames one canq_Receive call takes from the driver at most, so that a flooded bus cannot keep
/// the caller inside it; the rest waits for the next call.
constexpr unsigned kMaxFramesPerReceive = 4096;

/// Receive modes: which frames also go into the layer-2 queue.
constexpr int kRxModeRegistered = 1;   ///< frames with a receive type, before their own queue
constexpr int kRxModeUnregistered = 2; ///< frames without a receive type (the master's mode)
constexpr int kRxModeLayer2 = 3;       ///< frames of type 5
constexpr int kRxModeAll = 4;          ///< every frame, before anything else

// Results of the filter functions.
constexpr int kFilterOk = 0;
constexpr int kFilterRange = 100;
constexpr int kFilterConflict = 200;

/// Clears overflow count and filter, creates the six queues without notify, handle 0.
void canq_Init();
/// Sets the driver channel handle for sending and receiving; clears the overflow count.
void canq_SetHandle(int32_t handle);
/// Registers an identifier: kFilterOk, kFilterRange (above 2047), kFilterConflict.
int canq_SetFilter(uint32_t id, uint8_t type, uint16_t param);
/// Removes one identifier (or all of a type with kFilterAll): kFilterOk, kFilterRange,
/// kFilterConflict.
int canq_ClearFilter(uint32_t id, uint8_t type);
/// Receive type and parameter of an identifier; false for identifiers outside the filter.
bool canq_GetFilter(uint32_t id, uint8_t* type, uint16_t* param);
/// Sets the receive mode; returns 1.
int canq_SetMode(int mode);
/// Sends what waits in queue 0, then `frame` when given; 1 when a frame could not be queued.
int canq_Send(const CanMsg* frame);
/// Drains the driver into the queues, then sends what waits; result of the closing send.
int canq_Receive();
/// Frames taken from the driver so far (wrapping); a waiting loop that sees it move has work.
uint32_t canq_ReceivedCount();
/// Frames that could not be queued since init or the last canq_SetHandle.
uint16_t canq_OverflowCount();
