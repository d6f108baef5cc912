// One-shot timer table of the master core.

#include "master/coa/coatimer.h"

#include "master/frames/massert.h"
#include "master/frames/mclock.h"
#include "master/coa/nodemast.h"

namespace {

struct VCoaTimer {
    bool active;
    CoatimerCallback callback;
    uint32_t argument;
    uint32_t due;
};

struct VCoatimerState {
    VCoaTimer timers[kCoatimerCount];
    bool haveBase;
    uint32_t base;
};

VCoatimerState gCoatimer;

constexpr uint16_t kMainTimerPeriod = 55;

} // namespace

uint32_t coatimer_Now() {
    uint32_t now = mclk_TickCount();
    if (!gCoatimer.haveBase) {
        gCoatimer.haveBase = true;
        gCoatimer.base = now;
    }
    return now - gCoatimer.base;
}

int coatimer_Start() {
    for (VCoaTimer& t : gCoatimer.timers)
        t = VCoaTimer{};
    coatimer_Now();
    return nm_SetMainTimer(coatimer_Tick, kMainTimerPeriod, kNmTimerWindows);
}

int coatimer_Stop() {
    return nm_KillMainTimer();
}

int coatimer_Set(uint32_t delayMs, CoatimerCallback callback, uint32_t argument) {
    for (int i = 0; i < kCoatimerCount; ++i) {
        VCoaTimer& t = gCoatimer.timers[i];
        if (!t.active) {
            t.active = true;
            t.callback = callback;
            t.argument = argument;
            t.due = coatimer_Now() + delayMs;
            return i + 1;
        }
    }
    return 0;
}

uint32_t coatimer_Cancel(int* timerId) {
    if (!timerId || *timerId == 0)
        return 0;
    if (*timerId < 1 || *timerId > kCoatimerCount) {
        MASSERT_FATAL("*timerId<MAX_TIMER");
        return 0;
    }
    VCoaTimer& t = gCoatimer.timers[*timerId - 1];
    if (!t.active)
        return 0;
    t.active = false;
    *timerId = 0;
    return t.argument;
}

void coatimer_Tick() {
    uint32_t now = coatimer_Now();
    for (int i = 0; i < kCoatimerCount; ++i) {
        VCoaTimer& t = gCoatimer.timers[i];
        // Signed difference: due times stay correct when the millisecond count wraps.
        if (!t.active || static_cast<int32_t>(now - t.due) < 0)
            continue;
        t.active = false;
        if (t.callback)
            t.callback(t.argument);
    }
}
