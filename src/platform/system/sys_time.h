#pragma once
// Millisecond tick count and sleep. Tests may replace both with a fake clock.

#include <cstdint>
#include <functional>

namespace sys {

/// Milliseconds since an arbitrary start, wrapping at 2^32 like the classic tick count.
uint32_t TickCount();

/// Sleeps for `ms` milliseconds (or advances the fake clock when one is installed).
void SleepMs(uint32_t ms);

/// Installs a fake clock: `tick` answers TickCount, `sleep` performs SleepMs. Passing empty
/// functions restores the real clock.
void SetClockForTesting(std::function<uint32_t()> tick, std::function<void(uint32_t)> sleep);

} // namespace sys
