#pragma once
// Service timer: up to 7 callbacks run once per common period, polled by the
// main timer and by the idle tick.

#include <cstdint>

using TmrCallback = void (*)();

constexpr int kTmrSlots = 8; ///< slot 0 is never used

/// Clears all slots, sets the common period in ms and clears the poll counter.
void tmr_Init(uint16_t period);
/// Takes the first free slot 1..7; returns its number, 0 when all are taken. Every slot runs
/// with the common period; `period` is not used.
int tmr_Add(uint16_t period, int cyclic, TmrCallback callback);
/// Frees slot 1..7 (1); any other number gives 0.
int tmr_Remove(int slot);
/// Calls every slot whose period has passed; cyclic slots restart, one-shot slots are freed.
void tmr_Poll();
/// The common period in ms.
uint16_t tmr_GetPeriod();
void tmr_SetPeriod(uint16_t period);
/// Number of polls since tmr_Init.
uint16_t tmr_PollCount();
