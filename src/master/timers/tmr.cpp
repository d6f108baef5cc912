// Service timer over the master library's tick count.

#include "master/timers/tmr.h"

#include "master/frames/mclock.h"

namespace {

struct VTmrSlot {
    uint16_t start;
    bool cyclic;
    TmrCallback callback;
};

struct VTmrState {
    VTmrSlot slots[kTmrSlots];
    uint16_t period;
    uint16_t polls;
};

VTmrState gTmr;

uint16_t Now16() {
    return static_cast<uint16_t>(mclk_TickCount());
}

} // namespace

void tmr_Init(uint16_t period) {
    gTmr = VTmrState{};
    gTmr.period = period;
}

int tmr_Add(uint16_t period, int cyclic, TmrCallback callback) {
    if (!callback)
        return 0;
    for (int i = 1; i < kTmrSlots; ++i) {
        VTmrSlot& s = gTmr.slots[i];
        if (!s.callback) {
            s.start = Now16();
            s.cyclic = cyclic != 0;
            s.callback = callback;
            return i;
        }
    }
    return 0;
}

int tmr_Remove(int slot) {
    if (slot < 1 || slot >= kTmrSlots)
        return 0;
    gTmr.slots[slot] = VTmrSlot{};
    return 1;
}

void tmr_Poll() {
    ++gTmr.polls;
    for (int i = 1; i < kTmrSlots; ++i) {
        VTmrSlot& s = gTmr.slots[i];
        if (!s.callback)
            continue;
        uint16_t now = Now16();
        // Modular difference: correct across the wrap of the 16-bit counter.
        if (static_cast<uint16_t>(now - s.start) < gTmr.period)
            continue;
        TmrCallback cb = s.callback;
        if (s.cyclic) {
            s.start = now;
        } else {
            s = VTmrSlot{};
        }
        cb();
    }
}

uint16_t tmr_GetPeriod() {
    return gTmr.period;
}

void tmr_SetPeriod(uint16_t period) {
    gTmr.period = period;
}

uint16_t tmr_PollCount() {
    return gTmr.polls;
}
