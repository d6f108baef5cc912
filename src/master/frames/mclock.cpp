// Real and fake clock of the master library.

#include "master/frames/mclock.h"

#include <chrono>
#include <thread>

namespace {
MclkTickFn gTick = nullptr;
MclkSleepFn gSleep = nullptr;
void* gContext = nullptr;
} // namespace

uint32_t mclk_TickCount() {
    if (gTick)
        return gTick(gContext);
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void mclk_Sleep(uint32_t ms) {
    if (gSleep) {
        gSleep(gContext, ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void mclk_SetClockForTesting(MclkTickFn tick, MclkSleepFn sleep, void* context) {
    gTick = tick;
    gSleep = sleep;
    gContext = context;
}
