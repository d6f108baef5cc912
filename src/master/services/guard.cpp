// Node guarding over queue 1 and the frame sender.

#include "master/services/guard.h"

#include "include/canopen/canopen_defs.h"
#include "master/frames/canq.h"
#include "master/frames/cq.h"
#include "master/frames/mclock.h"
#include "master/timers/tmr.h"

using namespace canopen;

namespace {

struct VNgSlot {
    uint8_t node;
    NgCallback callback;
    uint32_t expected;
    uint32_t reported;
    uint32_t status;
    uint16_t guardTime;
    uint8_t factor;
    uint8_t toggle;
    uint8_t missed;
    uint8_t waiting;
    uint8_t resync; ///< an answer was missed: the node's toggle is taken as it comes
    uint16_t time;
    ErrorPair error;
};

struct VNgState {
    VNgSlot slots[kNgSlots];
    CqQueue* queue = nullptr;
    CqQueue* sendQueue = nullptr;
    int tickSlot = 0;
    ErrorPair error = kErrorPairOk;
    uint16_t period = 0;
};

VNgState gNg;

uint16_t Now16() {
    return static_cast<uint16_t>(mclk_TickCount());
}

VNgSlot FreshSlot() {
    VNgSlot s{};
    s.expected = kNgStatePreOperational;
    s.reported = kNgStatePreOperational;
    s.error = kErrorPairOk;
    return s;
}

int ModuleError(uint32_t cls, uint32_t code) {
    gNg.error = {cls, code};
    return 0;
}

/// A slot number that names a slot in use; else the module error (103 / 104) and null.
VNgSlot* Slot(int slot) {
    if (slot < 1 || slot >= kNgSlots) {
        ModuleError(kErrClassGuard, kErrBadModuleId);
        return nullptr;
    }
    VNgSlot& s = gNg.slots[slot];
    if (s.node == 0) {
        ModuleError(kErrClassGuard, kErrNoHandle);
        return nullptr;
    }
    return &s;
}

void Notify(int slot) {
    if (NgCallback cb = gNg.slots[slot].callback)
        cb(slot);
}

bool SendRequest(const VNgSlot& s) {
    CanMsg m{};
    m.id = kCobErrCtlBase + s.node;
    m.flags = kCanMsgRemote;
    m.length = kErrCtlFrameLength;
    return canq_Send(&m) == 0;
}

/// One guarding answer of queue 1.
void TakeAnswer(const CanMsg& m) {
    int slot = m.param;
    if (slot < 1 || slot >= kNgSlots)
        return;
    VNgSlot& s = gNg.slots[slot];
    // A request of another guarding master, or a frame without a state byte, is no answer.
    if (s.node == 0 || s.guardTime == 0 || s.status == kNgStatusDead ||
        m.id != uint32_t(kCobErrCtlBase + s.node) || (m.flags & kCanMsgRemote) || m.length < 1)
        return;
    uint8_t byte = m.data[0];
    // A boot-up frame shares the identifier but answers no request: the node was reset and
    // starts its toggle again at 0.
    if ((byte & kNmtStateMask) == kNmtStateBootUp) {
        s.toggle = 0;
        s.resync = 0;
        return;
    }
    s.missed = 0;
    s.waiting = 0;
    s.reported = byte & kNmtStateMask;
    uint8_t toggle = (byte & kGuardToggleBit) ? 1 : 0;
    // After a missed answer the master cannot know whether the node toggled for it.
    if (s.resync) {
        s.toggle = toggle;
        s.resync = 0;
    }
    if (s.reported != s.expected) {
        s.status = kNgStatusStateError;
        s.error = {kErrClassGuardWarning, kErrGuardFailed};
        Notify(slot);
    } else if (toggle != s.toggle) {
        s.status = kNgStatusToggleError;
        s.error = {kErrClassGuardWarning, kErrGuardFailed};
        s.toggle = toggle;
        Notify(slot);
    } else if (s.status != kNgStatusActive) {
        s.status = kNgStatusActive;
        s.error = kErrorPairOk;
        Notify(slot);
    }
    s.toggle ^= 1;
}

uint32_t ExpectedAfter(uint32_t command) {
    return command == kNgCmdStop    ? kNgStateStopped
           : command == kNgCmdStart ? kNgStateOperational
                                    : kNgStatePreOperational;
}

} // namespace

int ng_SetPeriod(uint16_t ms) {
    uint16_t least = tmr_GetPeriod();
    if (ms < least) {
        gNg.period = least;
        return ModuleError(kErrClassGuardWarning, kErrNoTimer);
    }
    gNg.period = ms;
    return 1;
}

uint16_t ng_Period() {
    return gNg.period;
}

int ng_Init(NgNotifyFn notify) {
    for (VNgSlot& s : gNg.slots)
        s = FreshSlot();
    gNg.error = kErrorPairOk;
    if (canq_ClearFilter(kFilterAll, kRxTypeGuard) != kFilterOk)
        return ModuleError(kErrClassGuard, kErrIdTable);
    if (gNg.tickSlot)
        tmr_Remove(gNg.tickSlot);
    gNg.tickSlot = tmr_Add(gNg.period, 1, ng_Tick);
    if (gNg.tickSlot == 0)
        return ModuleError(kErrClassGuard, kErrNoTimer);
    gNg.queue = cq_Create(kCqCapacity, kCqElementSize, kRxTypeGuard, notify);
    gNg.sendQueue = cq_Create(kCqCapacity, kCqElementSize, kSendQueue, nullptr);
    if (!gNg.queue || !gNg.sendQueue)
        return ModuleError(kErrClassGuard, kErrNoQueue);
    return 1;
}

int ng_Exit() {
    int ok = canq_ClearFilter(kFilterAll, kRxTypeGuard) == kFilterOk;
    if (gNg.tickSlot)
        tmr_Remove(gNg.tickSlot);
    gNg.tickSlot = 0;
    if (gNg.queue)
        cq_Clear(gNg.queue);
    if (gNg.sendQueue)
        cq_Clear(gNg.sendQueue);
    gNg.queue = gNg.sendQueue = nullptr;
    for (VNgSlot& s : gNg.slots)
        s = FreshSlot();
    return ok ? 1 : ModuleError(kErrClassGuard, kErrIdTable);
}

int ng_AddNode(uint8_t node) {
    if (node == 0 || node > kMaxNodeId)
        return ModuleError(kErrClassGuard, kErrBadModuleId);
    int free = 0;
    for (int i = 1; i < kNgSlots; ++i) {
        if (gNg.slots[i].node == node) {
            gNg.slots[i].error = {kErrClassGuard, kErrAlreadyRegistered};
            gNg.error = gNg.slots[i].error;
            return i;
        }
        if (!free && gNg.slots[i].node == 0)
            free = i;
    }
    if (!free)
        return ModuleError(kErrClassGuard, kErrNoMemory);
    gNg.slots[free] = FreshSlot();
    gNg.slots[free].node = node;
    gNg.error = kErrorPairOk;
    return free;
}

int ng_RemoveNode(int slot) {
    if (slot == 0) {
        for (VNgSlot& s : gNg.slots)
            s = FreshSlot();
        return 1;
    }
    if (!Slot(slot))
        return 0;
    gNg.slots[slot] = FreshSlot();
    return 1;
}

int ng_Start(int slot, uint16_t guardTimeMs, uint8_t factor, NgCallback callback) {
    VNgSlot* s = Slot(slot);
    if (!s)
        return 0;
    s->guardTime = guardTimeMs < gNg.period ? gNg.period : guardTimeMs;
    if (s->guardTime == 0)
        s->guardTime = 1;
    s->factor = factor;
    s->missed = 0;
    s->waiting = 0;
    s->resync = 0;
    s->toggle = 0;
    s->time = Now16();
    s->status = kNgStatusActive;
    s->callback = callback;
    s->error = kErrorPairOk;
    if (canq_SetFilter(kCobErrCtlBase + s->node, kRxTypeGuard, static_cast<uint16_t>(slot)) !=
        kFilterOk) {
        s->error = {kErrClassGuard, kErrIdTable};
        return ModuleError(kErrClassGuard, kErrIdTable);
    }
    return 1;
}

int ng_Stop(int slot) {
    auto stop = [](VNgSlot& s) {
        int ok = canq_ClearFilter(kCobErrCtlBase + s.node, kRxTypeGuard) == kFilterOk;
        s.callback = nullptr;
        s.guardTime = 0;
        s.missed = 0;
        s.waiting = 0;
        s.toggle = 0;
        s.status = kNgStatusNotGuarded;
        if (!ok)
            s.error = {kErrClassGuard, kErrIdTable};
        return ok;
    };
    if (slot == 0) {
        int ok = 1;
        for (int i = 1; i < kNgSlots; ++i)
            if (gNg.slots[i].node && gNg.slots[i].guardTime && !stop(gNg.slots[i]))
                ok = 0;
        return ok ? 1 : ModuleError(kErrClassGuard, kErrIdTable);
    }
    VNgSlot* s = Slot(slot);
    if (!s)
        return 0;
    return stop(*s) ? 1 : ModuleError(kErrClassGuard, kErrIdTable);
}

int ng_SendNmt(int slot, uint32_t command) {
    uint8_t specifier = 0;
    switch (command) {
    case kNgCmdStop:
        specifier = kNmtStop;
        break;
    case kNgCmdStart:
        specifier = kNmtStart;
        break;
    case kNgCmdResetNode:
        specifier = kNmtResetNode;
        break;
    case kNgCmdResetComm:
        specifier = kNmtResetCommunication;
        break;
    case kNgCmdPreOperational:
        specifier = kNmtEnterPreOperational;
        break;
    default:
        return ModuleError(kErrClassGuard, kErrNoCommState);
    }
    uint8_t node = kNmtAllNodes;
    if (slot != 0) {
        VNgSlot* s = Slot(slot);
        if (!s)
            return 0;
        s->expected = ExpectedAfter(command);
        node = s->node;
    } else {
        for (int i = 1; i < kNgSlots; ++i)
            gNg.slots[i].expected = ExpectedAfter(command);
    }
    CanMsg m{};
    m.id = kCobNmt;
    m.length = kNmtFrameLength;
    m.data[0] = specifier;
    m.data[1] = node;
    if (canq_Send(&m) != 0)
        return ModuleError(kErrClassGuard, kErrTxQueueFull);
    gNg.error = kErrorPairOk;
    return 1;
}

uint32_t ng_GetStatus(int slot) {
    VNgSlot* s = Slot(slot);
    return s ? s->status : 0;
}

uint32_t ng_GetExpected(int slot) {
    VNgSlot* s = Slot(slot);
    return s ? s->expected : 0;
}

uint32_t ng_GetReported(int slot) {
    VNgSlot* s = Slot(slot);
    return s ? s->reported : 0;
}

ErrorPair ng_ErrorOf(int slot) {
    if (slot < 1 || slot >= kNgSlots || gNg.slots[slot].node == 0)
        return gNg.error;
    return gNg.slots[slot].error;
}

uint8_t ng_NodeOf(int slot) {
    if (slot < 1 || slot >= kNgSlots)
        return 0;
    return gNg.slots[slot].node;
}

void ng_Tick() {
    if (gNg.queue) {
        unsigned held = cq_Count(gNg.queue);
        for (unsigned i = 0; i < held; ++i) {
            CanMsg m;
            if (cq_Get(gNg.queue, &m) != kCqOk)
                break;
            TakeAnswer(m);
        }
    }
    uint16_t now = Now16();
    int sent = 0;
    for (int i = 1; i < kNgSlots; ++i) {
        VNgSlot& s = gNg.slots[i];
        if (s.node == 0 || s.guardTime == 0 || s.status == kNgStatusDead)
            continue;
        // Modular difference: correct across the wrap of the 16-bit counter.
        if (static_cast<uint16_t>(now - s.time) < s.guardTime)
            continue;
        if (s.waiting) {
            s.status = kNgStatusMissed;
            s.error = {kErrClassGuardWarning, kErrGuardFailed};
            s.resync = 1;
            uint8_t before = s.missed++;
            if (before == s.factor) {
                s.missed = 0;
                s.status = kNgStatusDead;
                s.error = {kErrClassGuard, kErrGuardFailed};
            }
            // An answer may be lost on the bus: the node is asked again at once (or at the next
            // tick when this one sent its share), so one lost frame costs one miss and not the
            // node's life.
            s.waiting = 0;
            Notify(i);
            if (s.status == kNgStatusDead || s.guardTime == 0)
                continue;
        }
        if (sent >= kNgMaxRequestsPerTick)
            continue; // due again at the next tick
        SendRequest(s);
        ++sent;
        s.waiting = 1;
        s.time = now;
    }
}
