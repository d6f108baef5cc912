#pragma once
// The master library's only access to time: one tick count and one sleep.
// Tests install a fake clock so time-outs are exact and fast.

#include <cstdint>

using MclkTickFn = uint32_t (*)(void* context);
using MclkSleepFn = void (*)(void* context, uint32_t ms);

/// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t mclk_TickCount();
/// Waits `ms` milliseconds (advances the fake clock when one is installed).
void mclk_Sleep(uint32_t ms);
/// Installs a fake clock; null functions restore the real clock.
void mclk_SetClockForTesting(MclkTickFn tick, MclkSleepFn sleep, void* context);
