#pragma once
// Node guarding: NMT commands, and remote-frame guarding on 0x700 + node id.
// Each answer must carry the state the last NMT command should have produced
// and an alternating toggle bit; missed answers count against the life-time
// factor. Every change of a node's guard status is reported through the slot's
// callback. Functions return 1 for success and 0 for failure (or a slot),
// leaving an ErrorPair in the slot or the module (class 200 unless noted).

#include "include/canopen/canopen_defs.h"
#include "master/frames/errorpair.h"

#include <cstdint>

constexpr int kNgSlots = 128; ///< slot 0 unused; the master core guards node n in slot n
constexpr int kNgMaxRequestsPerTick = 4;

/// Guard status of a slot.
constexpr uint32_t kNgStatusNotGuarded = 0;
constexpr uint32_t kNgStatusActive = 1;
constexpr uint32_t kNgStatusMissed = 2;
constexpr uint32_t kNgStatusDead = 3;
constexpr uint32_t kNgStatusToggleError = 4;
constexpr uint32_t kNgStatusStateError = 5;

/// NMT commands of ng_SendNmt; the number is also the state expected afterwards where one is.
constexpr uint32_t kNgCmdStop = 4;
constexpr uint32_t kNgCmdStart = 5;
constexpr uint32_t kNgCmdResetNode = 6;
constexpr uint32_t kNgCmdResetComm = 7;
constexpr uint32_t kNgCmdPreOperational = 127;

/// NMT states as the slots hold them (those of guarding answers), and two numbers for the resets
/// that the state texts name.
constexpr uint32_t kNgStateStopped = canopen::kNmtStateStopped;
constexpr uint32_t kNgStateOperational = canopen::kNmtStateOperational;
constexpr uint32_t kNgStateReset = 6;
constexpr uint32_t kNgStateResetComm = 7;
constexpr uint32_t kNgStatePreOperational = canopen::kNmtStatePreOperational;

/// Called with the slot number whenever the slot's guard status changed.
using NgCallback = void (*)(int slot);
/// Notify of the guarding queue (called with the frame's filter parameter).
using NgNotifyFn = void (*)(uint16_t param);

/// Sets the guard period; values below the service-timer period are raised (100/10, result 0).
int ng_SetPeriod(uint16_t ms);
/// The guard period (the least guard time).
uint16_t ng_Period();
/// Resets all slots, clears the guarding identifiers, registers the tick, creates queues 1 and 0.
int ng_Init(NgNotifyFn notify);
/// Clears the identifiers, removes the tick, clears the queues.
int ng_Exit();
/// Adds a node 1..127; returns its slot (a node already present: its slot with 200/101).
int ng_AddNode(uint8_t node);
/// Frees a slot, or every slot with 0.
int ng_RemoveNode(int slot);
/// Starts guarding the slot's node with `guardTimeMs` (raised to the guard period) and `factor`.
int ng_Start(int slot, uint16_t guardTimeMs, uint8_t factor, NgCallback callback);
/// Stops guarding a slot, or every guarded slot with 0.
int ng_Stop(int slot);
/// Sends an NMT command to the slot's node, or to all nodes with 0, and sets the expected state.
int ng_SendNmt(int slot, uint32_t command);
/// Guard status, expected and reported state of a slot (0 for an invalid slot).
uint32_t ng_GetStatus(int slot);
uint32_t ng_GetExpected(int slot);
uint32_t ng_GetReported(int slot);
/// The slot's pair, or the module's for an invalid slot.
ErrorPair ng_ErrorOf(int slot);
/// Node id of a slot, 0 when free or invalid.
uint8_t ng_NodeOf(int slot);
/// Cyclic tick: takes the answers, then sends requests and counts misses.
void ng_Tick();
