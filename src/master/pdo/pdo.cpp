// The PDO service over the identifier filter, queue 2 and the frame sender.

#include "master/pdo/pdo.h"

#include "master/frames/canq.h"
#include "master/frames/cq.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

struct VPdoSlot {
    uint32_t cobId = 0; ///< 0: free
    int kind = 0;
    uint8_t* data = nullptr;
    uint16_t length = 0;
    ErrorPair error = kErrorPairOk;
};

struct VPdoWait {
    int slot = -1; ///< -1: free
    uint16_t count = 0;
};

struct VPdoState {
    std::array<VPdoSlot, kPdoSlots> slots{};
    std::array<VPdoWait, kPdoWaits> waits{};
    PdoNotifyFn notify = nullptr;
    CqQueue* queue = nullptr;
    ErrorPair error = kErrorPairOk;
};

VPdoState gPdo;

int Fail(uint32_t errClass, uint32_t code, int answer = 0) {
    gPdo.error = {errClass, code};
    return answer;
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kPdoSlots && gPdo.slots[static_cast<size_t>(slot)].cobId != 0;
}

VPdoWait* WaitOf(int slot) {
    for (VPdoWait& w : gPdo.waits)
        if (w.slot == slot)
            return &w;
    return nullptr;
}

int SendData(const VPdoSlot& s, bool remote) {
    CanMsg m{};
    m.id = s.cobId;
    m.flags = remote ? kCanMsgRemote : 0;
    m.length = remote ? 0 : s.length;
    if (!remote && s.data)
        std::memcpy(m.data, s.data, s.length);
    if (canq_Send(&m) != 0)
        return Fail(kErrClassLibrary, kErrTxQueueFull);
    gPdo.error = kErrorPairOk;
    return 1;
}

} // namespace

int pdo_Init(PdoNotifyFn notify, uint32_t tickMs, uint32_t timerPeriodMs) {
    pdo_Exit();
    gPdo.notify = notify;
    gPdo.queue = cq_Create(kCqCapacity, kCqElementSize, kRxTypePdo, nullptr);
    if (!gPdo.queue)
        return Fail(kErrClassLibrary, kErrNoQueue);
    if (tickMs < timerPeriodMs)
        return Fail(kErrClassPdoWarning, kPdoErrTickPeriod, 1);
    gPdo.error = kErrorPairOk;
    return 1;
}

int pdo_Exit() {
    for (int i = 0; i < kPdoSlots; ++i)
        if (ValidSlot(i))
            pdo_Unregister(i);
    gPdo.slots = {};
    gPdo.waits = {};
    if (gPdo.queue)
        cq_Clear(gPdo.queue);
    gPdo.queue = nullptr;
    gPdo.error = kErrorPairOk;
    return 1;
}

int pdo_Register(uint32_t cobId, int kind, uint8_t* data, uint16_t length) {
    if (cobId < 1 || cobId > kPdoMaxCobId || kind < kPdoReceive || kind > kPdoOnRequest ||
        (!data && length > 0))
        return Fail(kErrClassPdo, kPdoErrBadArgument, -1);
    if (length > 8)
        return Fail(kErrClassPdo, kPdoErrTooLong, -1);
    int free = -1;
    for (int i = 0; i < kPdoSlots; ++i) {
        const VPdoSlot& s = gPdo.slots[static_cast<size_t>(i)];
        if (s.cobId == cobId) {
            if (s.kind == kind && s.data == data && s.length == length)
                return Fail(kErrClassPdoWarning, kPdoErrSameValues, i);
            return Fail(kErrClassPdo, kPdoErrOtherValues, -1);
        }
        if (s.cobId == 0 && free < 0)
            free = i;
    }
    if (free < 0)
        return Fail(kErrClassPdo, kPdoErrFull, -1);
    // Transmit PDOs receive nothing; the others are served from queue 2 with their slot.
    if (kind != kPdoTransmit &&
        canq_SetFilter(cobId, kRxTypePdo, static_cast<uint16_t>(free)) != kFilterOk)
        return Fail(kErrClassLibrary, kErrIdTable, -1);
    gPdo.slots[static_cast<size_t>(free)] = {cobId, kind, data, length, kErrorPairOk};
    gPdo.error = kErrorPairOk;
    return free;
}

int pdo_Unregister(int slot) {
    if (!ValidSlot(slot))
        return Fail(kErrClassPdo, kPdoErrBadSlot);
    VPdoSlot& s = gPdo.slots[static_cast<size_t>(slot)];
    if (s.kind != kPdoTransmit)
        canq_ClearFilter(s.cobId, kRxTypePdo);
    if (VPdoWait* w = WaitOf(slot))
        *w = {};
    s = {};
    gPdo.error = kErrorPairOk;
    return 1;
}

int pdo_Send(int slot) {
    if (!ValidSlot(slot))
        return Fail(kErrClassPdo, kPdoErrBadSlot);
    const VPdoSlot& s = gPdo.slots[static_cast<size_t>(slot)];
    if (s.kind != kPdoTransmit && s.kind != kPdoOnRequest)
        return Fail(kErrClassPdo, kPdoErrNotTransmit);
    return SendData(s, false);
}

int pdo_Request(int slot, uint16_t ticks) {
    if (!ValidSlot(slot) || gPdo.slots[static_cast<size_t>(slot)].kind != kPdoRequested)
        return Fail(kErrClassPdo, kPdoErrBadSlot);
    if (WaitOf(slot))
        return Fail(kErrClassPdoWarning, kPdoErrWaiting);
    VPdoWait* free = WaitOf(-1);
    if (!free)
        return Fail(kErrClassPdoWarning, kPdoErrNoWait);
    if (!SendData(gPdo.slots[static_cast<size_t>(slot)], true))
        return 0;
    *free = {slot, std::max<uint16_t>(ticks, 1)};
    return 1;
}

int pdo_Receive() {
    if (!gPdo.queue)
        return Fail(kErrClassLibrary, kErrNoQueue);
    int served = 0;
    CanMsg m{};
    while (cq_Get(gPdo.queue, &m) == kCqOk) {
        const int slot = m.param;
        if (!ValidSlot(slot) || gPdo.slots[static_cast<size_t>(slot)].cobId != m.id) {
            gPdo.error = {kErrClassPdo, kPdoErrUnexpected};
            continue;
        }
        VPdoSlot& s = gPdo.slots[static_cast<size_t>(slot)];
        const bool remote = (m.flags & kCanMsgRemote) != 0;
        if (!remote && (s.kind == kPdoReceive || s.kind == kPdoRequested)) {
            // Never more than the record holds, whatever the frame's length says.
            if (s.data)
                std::memcpy(s.data, m.data, std::min<uint16_t>({m.length, s.length, 8}));
            s.error = kErrorPairOk;
            if (s.kind == kPdoRequested)
                if (VPdoWait* w = WaitOf(slot))
                    *w = {};
            ++served;
        } else if (remote && s.kind == kPdoOnRequest) {
            SendData(s, false);
            ++served;
        } else {
            s.error = {kErrClassPdo, kPdoErrUnexpected};
        }
    }
    return served;
}

void pdo_Tick() {
    for (VPdoWait& w : gPdo.waits) {
        if (w.slot < 0 || --w.count > 0)
            continue;
        const int slot = w.slot;
        w = {};
        gPdo.slots[static_cast<size_t>(slot)].error = {kErrClassPdoWarning, kPdoErrTimeout};
        if (gPdo.notify)
            gPdo.notify(slot);
    }
}

ErrorPair pdo_Error() {
    return gPdo.error;
}

ErrorPair pdo_SlotError(int slot) {
    if (slot < 0 || slot >= kPdoSlots)
        return {kErrClassPdo, kPdoErrBadSlot};
    return gPdo.slots[static_cast<size_t>(slot)].error;
}
