#pragma once
// One-shot timers of the master core (start-up probe, LSS steps, delayed stop).
// Their tick is the main callback of the service timer.

#include <cstdint>

using CoatimerCallback = void (*)(uint32_t argument);

constexpr int kCoatimerCount = 20;

/// Milliseconds since the first call.
uint32_t coatimer_Now();
/// Clears the table, fixes the time base and registers coatimer_Tick as the main callback.
int coatimer_Start();
/// Stops the main timer.
int coatimer_Stop();
/// Starts a one-shot timer; returns its id 1..20, 0 when all are active.
int coatimer_Set(uint32_t delayMs, CoatimerCallback callback, uint32_t argument);
/// Cancels the timer `*timerId`: returns its argument and sets the id to 0; 0 when the id is
/// null, 0, outside 1..20 (a broken invariant) or no longer active.
uint32_t coatimer_Cancel(int* timerId);
/// Runs every due timer, in slot order; a timer is inactive before its callback runs.
void coatimer_Tick();
