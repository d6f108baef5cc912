// The node monitor over the identifier filter, queue 4 and the frame sender.

#include "master/monitor/mon.h"

#include "master/frames/canq.h"
#include "master/frames/cq.h"

#include <array>
#include <cstddef>

namespace {

/// What the monitor knows of a slot's node.
enum class VMonState {
    Idle,     ///< the slot monitors nothing
    Unproven, ///< started, no answer yet
    Present,
    Missing,
};

struct VMonSlot {
    VMonState state = VMonState::Idle;
    uint32_t id = 0;
    uint32_t periodTicks = 0;
    uint32_t ticksLeft = 0;
    bool answered = false; ///< an answer came in the running period
    ErrorPair error = kErrorPairOk;
};

struct VMonModule {
    std::array<VMonSlot, kMonLastSlot + 1> slots{}; ///< slot 0 unused
    MonNotifyFn notify = nullptr;
    uint32_t timerPeriodMs = 0;
    CqQueue* queue = nullptr;
    ErrorPair error = kErrorPairOk;
};

VMonModule gMon;

int Fail(uint32_t errClass, uint32_t code) {
    gMon.error = {errClass, code};
    return 0;
}

/// Leaves a warning; the call succeeded.
int Warn(uint32_t code) {
    gMon.error = {kErrClassMonitorWarning, code};
    return 1;
}

int Succeed() {
    gMon.error = kErrorPairOk;
    return 1;
}

bool ValidSlot(int slot) {
    return slot >= kMonFirstSlot && slot <= kMonLastSlot;
}

VMonSlot& SlotOf(int slot) {
    return gMon.slots[static_cast<size_t>(slot)];
}

void Notify(int slot, MonEvent event) {
    if (gMon.notify)
        gMon.notify(slot, event);
}

// One handler per state and event: an answer, and a period that ended without one.

void AnswerWhileUnproven(int slot, VMonSlot& s) {
    s.state = VMonState::Present;
    Notify(slot, MonEvent::Answered);
}

void AnswerWhilePresent(int, VMonSlot&) {}

void AnswerWhileMissing(int slot, VMonSlot& s) {
    s.state = VMonState::Present;
    Notify(slot, MonEvent::Back);
}

void SilenceWhileWatched(int slot, VMonSlot& s) {
    s.state = VMonState::Missing;
    s.error = {kErrClassMonitorWarning, kMonWarnNoAnswer};
    Notify(slot, MonEvent::Missing);
}

void SilenceWhileMissing(int, VMonSlot&) {}

struct VMonHandlers {
    void (*onAnswer)(int slot, VMonSlot& s);
    void (*onSilence)(int slot, VMonSlot& s);
};

/// Handlers by VMonState, Idle first (an idle slot never reaches them).
constexpr VMonHandlers kHandlers[] = {
    {AnswerWhilePresent, SilenceWhileMissing},
    {AnswerWhileUnproven, SilenceWhileWatched},
    {AnswerWhilePresent, SilenceWhileWatched},
    {AnswerWhileMissing, SilenceWhileMissing},
};

const VMonHandlers& HandlersOf(const VMonSlot& s) {
    return kHandlers[static_cast<size_t>(s.state)];
}

/// Asks the slot's node with a remote frame and starts its period; false when the frame could
/// not be queued (the slot's pair says so).
bool Request(VMonSlot& s) {
    CanMsg m{};
    m.id = s.id;
    m.flags = kCanMsgRemote;
    s.answered = false;
    s.ticksLeft = s.periodTicks;
    if (canq_Send(&m) == 0)
        return true;
    s.error = {kErrClassLibrary, kErrTxQueueFull};
    return false;
}

/// Whole timer periods of a period, rounded up.
uint32_t TicksOf(uint32_t periodMs) {
    const uint32_t t = gMon.timerPeriodMs;
    return periodMs / t + (periodMs % t != 0 ? 1 : 0);
}

bool IdMonitoredElsewhere(uint32_t id, int slot) {
    for (int i = kMonFirstSlot; i <= kMonLastSlot; ++i)
        if (i != slot && SlotOf(i).state != VMonState::Idle && SlotOf(i).id == id)
            return true;
    return false;
}

} // namespace

int mon_Init(MonNotifyFn notify, uint32_t timerPeriodMs) {
    mon_Exit();
    if (timerPeriodMs == 0)
        return Fail(kErrClassMonitor, kMonErrTimerPeriod);
    gMon.queue = cq_Create(kCqCapacity, kCqElementSize, kRxTypeMonitor, nullptr);
    if (!gMon.queue)
        return Fail(kErrClassLibrary, kErrNoQueue);
    gMon.notify = notify;
    gMon.timerPeriodMs = timerPeriodMs;
    return Succeed();
}

int mon_Exit() {
    for (int i = kMonFirstSlot; i <= kMonLastSlot; ++i)
        if (SlotOf(i).state != VMonState::Idle)
            mon_Stop(i);
    if (gMon.queue)
        cq_Clear(gMon.queue);
    gMon = VMonModule{};
    return 1;
}

int mon_Start(int slot, uint32_t id, uint32_t periodMs) {
    if (!gMon.queue)
        return Fail(kErrClassLibrary, kErrNoQueue);
    if (!ValidSlot(slot))
        return Fail(kErrClassMonitor, kMonErrBadSlot);
    if (id < kMonFirstId || id > kMonLastId)
        return Fail(kErrClassMonitor, kMonErrBadId);
    if (SlotOf(slot).state != VMonState::Idle)
        return Fail(kErrClassMonitor, kMonErrSlotBusy);
    if (IdMonitoredElsewhere(id, slot))
        return Fail(kErrClassMonitor, kMonErrDuplicate);
    if (canq_SetFilter(id, kRxTypeMonitor, static_cast<uint16_t>(slot)) != kFilterOk)
        return Fail(kErrClassMonitor, kMonErrFilterConflict);
    const bool raised = periodMs < kMonMinPeriodMs;
    VMonSlot& s = SlotOf(slot);
    s = VMonSlot{};
    s.state = VMonState::Unproven;
    s.id = id;
    s.periodTicks = TicksOf(raised ? kMonMinPeriodMs : periodMs);
    if (!Request(s)) {
        const ErrorPair refused = s.error;
        mon_Stop(slot);
        return Fail(refused.errClass, refused.code);
    }
    return raised ? Warn(kMonWarnPeriodRaised) : Succeed();
}

int mon_Stop(int slot) {
    if (!ValidSlot(slot))
        return Fail(kErrClassMonitor, kMonErrBadSlot);
    VMonSlot& s = SlotOf(slot);
    if (s.state == VMonState::Idle)
        return Fail(kErrClassMonitorWarning, kMonWarnNotStarted);
    canq_ClearFilter(s.id, kRxTypeMonitor);
    s = VMonSlot{};
    return Succeed();
}

int mon_Receive() {
    if (!gMon.queue)
        return Fail(kErrClassLibrary, kErrNoQueue);
    int served = 0;
    CanMsg m{};
    while (cq_Get(gMon.queue, &m) == kCqOk) {
        const int slot = m.param;
        if ((m.flags & kCanMsgRemote) != 0)
            continue; // another station's request
        if (!ValidSlot(slot) || SlotOf(slot).state == VMonState::Idle || SlotOf(slot).id != m.id) {
            gMon.error = {kErrClassMonitor, kMonErrUnexpected};
            continue;
        }
        VMonSlot& s = SlotOf(slot);
        s.answered = true;
        s.error = kErrorPairOk;
        HandlersOf(s).onAnswer(slot, s);
        ++served;
    }
    return served;
}

void mon_Tick() {
    for (int i = kMonFirstSlot; i <= kMonLastSlot; ++i) {
        VMonSlot& s = SlotOf(i);
        if (s.state == VMonState::Idle || --s.ticksLeft > 0)
            continue;
        if (!s.answered)
            HandlersOf(s).onSilence(i, s);
        // The callback may have stopped the slot.
        if (s.state != VMonState::Idle)
            Request(s);
    }
}

ErrorPair mon_Error() {
    return gMon.error;
}

ErrorPair mon_SlotError(int slot) {
    if (!ValidSlot(slot))
        return {kErrClassMonitor, kMonErrBadSlot};
    return SlotOf(slot).error;
}
