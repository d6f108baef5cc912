#include "platform/system/sys_time.h"

#include <chrono>
#include <thread>

namespace sys {
namespace {

std::function<uint32_t()>& FakeTick() {
    static std::function<uint32_t()> f;
    return f;
}

std::function<void(uint32_t)>& FakeSleep() {
    static std::function<void(uint32_t)> f;
    return f;
}

} // namespace

uint32_t TickCount() {
    if (FakeTick())
        return FakeTick()();
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SleepMs(uint32_t ms) {
    if (FakeSleep()) {
        FakeSleep()(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SetClockForTesting(std::function<uint32_t()> tick, std::function<void(uint32_t)> sleep) {
    FakeTick() = std::move(tick);
    FakeSleep() = std::move(sleep);
}

} // namespace sys
