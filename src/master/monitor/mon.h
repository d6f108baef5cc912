#pragma once
// The node monitor of the master library: up to three identifiers, each in a
// slot 1..3 with its own period, checked by remote frames. Once per period the
// monitor sends a remote frame (length 0) on the identifier and expects the
// node's answer before the period ends. Answers come through queue 4, whose
// filter takes data frames of length 0 only; a remote frame on the identifier
// (another station's request) is no answer. The caller drives the periods with
// mon_Tick once per timer period, as it does pdo_Tick; a period is counted in
// whole timer periods, rounded up. A period below 55 ms is raised to 55 ms and
// the start succeeds with warning 701. Each change of a slot is reported once
// through the callback. Warnings are class 700, errors 800; functions return 1
// for success and 0 for failure, the pair staying in mon_Error.
//
//     mon_Init(OnMonitor, 55);
//     mon_Start(1, 0x181, 500);            // node answers on 0x181 every 500 ms
//     mon_Receive();                       // from the frame receiver's queue 4
//     mon_Tick();                          // once per timer period

#include "master/frames/errorpair.h"

#include <cstdint>

constexpr int kMonFirstSlot = 1;
constexpr int kMonLastSlot = 3;
constexpr uint32_t kMonMinPeriodMs = 55;
constexpr uint32_t kMonFirstId = 1;
constexpr uint32_t kMonLastId = 2047;

// Codes of the node monitor.
constexpr uint32_t kMonWarnPeriodRaised = 701; ///< the period was raised to 55 ms (700)
constexpr uint32_t kMonWarnNoAnswer = 702;     ///< the slot's last period passed unanswered (700)
constexpr uint32_t kMonWarnNotStarted = 703;   ///< stop of a slot that monitors nothing (700)
constexpr uint32_t kMonErrBadSlot = 801;
constexpr uint32_t kMonErrBadId = 802;          ///< identifier outside 1..2047
constexpr uint32_t kMonErrDuplicate = 803;      ///< identifier monitored in another slot
constexpr uint32_t kMonErrFilterConflict = 804; ///< another module holds the identifier
constexpr uint32_t kMonErrSlotBusy = 805;       ///< the slot monitors already; stop it first
constexpr uint32_t kMonErrTimerPeriod = 806;    ///< a timer period of 0 ms
constexpr uint32_t kMonErrUnexpected = 807;     ///< a frame of queue 4 that no slot expects

/// What the callback reports of a slot.
enum class MonEvent {
    Answered, ///< the first answer after mon_Start
    Missing,  ///< a period passed without an answer (once until the node is back)
    Back,     ///< the first answer after a missing one
};

/// Called with the slot and what changed.
using MonNotifyFn = void (*)(int slot, MonEvent event);

/// Stops every slot, creates queue 4, sets the callback and the timer period in ms at which
/// mon_Tick is called (806 for 0).
int mon_Init(MonNotifyFn notify, uint32_t timerPeriodMs);
/// Stops every slot, clears their filter entries and queue 4.
int mon_Exit();
/// Monitors `id` in `slot` with `periodMs`; sends the first remote frame at once.
int mon_Start(int slot, uint32_t id, uint32_t periodMs);
/// Stops a slot and clears its filter entry (703 for a slot that monitors nothing).
int mon_Stop(int slot);
/// Takes every frame of queue 4 and serves it; the number of answers.
int mon_Receive();
/// One timer period: a slot whose period ends is checked and asked again.
void mon_Tick();
/// The module's last pair, and that of a slot (702 while its node is missing).
ErrorPair mon_Error();
ErrorPair mon_SlotError(int slot);
