// Frame receiver and sender over the driver-access library.

#include "master/frames/canq.h"

#include "include/canopen/canopen_defs.h"
#include "libs/qbxdrv/qbxdrv.h"

#include <cstring>

namespace {

struct VFilterEntry {
    uint8_t type;
    uint16_t param;
};

struct VCanqState {
    VFilterEntry filter[kFilterSize];
    int32_t handle;
    int mode;
    uint16_t overflow;
    uint32_t received; ///< frames taken from the driver, wrapping
};

VCanqState gCanq;

/// Guarding and boot-up frames carry less data than this.
constexpr uint16_t kGuardLengthBelow = 3;

CqQueue* Queue(int index) {
    return cq_Queue(index);
}

void CountOverflow() {
    ++gCanq.overflow;
}

/// Puts into a queue; counts an overflow when it is full. False when the put failed.
bool PutCounted(int queue, const CanMsg& m) {
    if (cq_Put(Queue(queue), &m) == kCqOk)
        return true;
    CountOverflow();
    return false;
}

void PutErrorFrame(uint32_t code) {
    CanMsg e{};
    e.id = kErrorFrameBase + code;
    PutCounted(kLayer2Queue, e);
}

bool LengthAccepted(uint8_t type, uint16_t length) {
    switch (type) {
    case kRxTypeGuard:
        return length < kGuardLengthBelow;
    case kRxTypePdo:
        return length <= kQbxMaxLength;
    case kRxTypeSdo:
        return length == canopen::kSdoFrameLength;
    case kRxTypeMonitor:
        return length == 0;
    default:
        return false;
    }
}

uint8_t TypeOf(uint32_t id) {
    return id < kFilterSize ? gCanq.filter[id].type : kRxTypeNone;
}

/// Hands a frame sent on an SDO identifier of this station to the SDO queue, with the filter
/// parameter of that identifier (the receiving channel), as a received frame would carry it.
bool DeliverLocally(const CanMsg& frame) {
    CanMsg m = frame;
    m.param = gCanq.filter[frame.id].param;
    return PutCounted(kRxTypeSdo, m);
}

QbxFrame ToFrame(const CanMsg& m) {
    QbxFrame f{};
    f.id = m.id;
    f.flags = m.flags & kCanMsgRemote;
    f.length = m.length > kQbxMaxLength ? kQbxMaxLength : m.length;
    std::memcpy(f.data, m.data, f.length);
    return f;
}

/// Hands one frame to the driver; on refusal reports a real error and returns false.
bool DriverSend(const CanMsg& m) {
    QbxFrame f = ToFrame(m);
    if (qbxSendMessage(gCanq.handle, &f))
        return true;
    uint32_t code = qbxError(gCanq.handle);
    if (code != kQbxErrBusy && code != kQbxErrEmpty)
        PutErrorFrame(code);
    return false;
}

} // namespace

void canq_Init() {
    std::memset(&gCanq, 0, sizeof gCanq);
    for (int i = 0; i < kCqQueueCount; ++i)
        cq_Create(kCqCapacity, kCqElementSize, i, nullptr);
}

void canq_SetHandle(int32_t handle) {
    gCanq.handle = handle;
    gCanq.overflow = 0;
}

int canq_SetFilter(uint32_t id, uint8_t type, uint16_t param) {
    if (id >= kFilterSize)
        return kFilterRange;
    VFilterEntry& e = gCanq.filter[id];
    if (e.type != kRxTypeNone && (e.type != type || e.param != param))
        return kFilterConflict;
    e.type = type;
    e.param = param;
    return kFilterOk;
}

int canq_ClearFilter(uint32_t id, uint8_t type) {
    if (id == kFilterAll) {
        for (VFilterEntry& e : gCanq.filter)
            if (type == kRxTypeNone || e.type == type)
                e = VFilterEntry{};
        return kFilterOk;
    }
    if (id >= kFilterSize)
        return kFilterRange;
    VFilterEntry& e = gCanq.filter[id];
    if (type != kRxTypeNone && e.type != type)
        return kFilterConflict;
    e = VFilterEntry{};
    return kFilterOk;
}

bool canq_GetFilter(uint32_t id, uint8_t* type, uint16_t* param) {
    if (id >= kFilterSize)
        return false;
    if (type)
        *type = gCanq.filter[id].type;
    if (param)
        *param = gCanq.filter[id].param;
    return true;
}

int canq_SetMode(int mode) {
    gCanq.mode = mode;
    return 1;
}

int canq_Send(const CanMsg* frame) {
    int result = 0;
    CqQueue* q0 = Queue(kSendQueue);
    unsigned waiting = cq_Count(q0);
    for (unsigned i = 0; i < waiting; ++i) {
        CanMsg m;
        if (cq_Get(q0, &m) != kCqOk)
            break;
        // A frame on an own SDO identifier was delivered locally when it was first sent; here
        // it only still has to reach the bus.
        if (DriverSend(m))
            continue;
        // Keep the frame for a later attempt, ahead of those that waited behind it, so the
        // order on the bus stays the order of sending.
        if (cq_Put(q0, &m) != kCqOk)
            result = 1;
        for (unsigned k = i + 1; k < waiting; ++k) {
            CanMsg later;
            if (cq_Get(q0, &later) != kCqOk || cq_Put(q0, &later) != kCqOk)
                result = 1;
        }
        break;
    }
    if (!frame)
        return result;
    if (TypeOf(frame->id) == kRxTypeSdo && !DeliverLocally(*frame))
        result = 1;
    // Frames still waiting go first; the new one queues behind them.
    if (cq_Count(q0) > 0 || !DriverSend(*frame)) {
        if (cq_Put(q0, frame) != kCqOk)
            result = 1;
    }
    return result;
}

int canq_Receive() {
    QbxFrame f;
    for (unsigned taken = 0; taken < kMaxFramesPerReceive && qbxGetMessage(gCanq.handle, &f);
         ++taken) {
        // The filter and the protocol modules know 11-bit identifiers only.
        if ((f.flags & kQbxFlag29Bit) || f.id >= kFilterSize || f.length > kQbxMaxLength)
            continue;
        ++gCanq.received;
        CanMsg m{};
        m.id = f.id;
        m.flags = f.flags & kQbxFlagRemote;
        m.length = f.length;
        std::memcpy(m.data, f.data, sizeof m.data);
        const VFilterEntry& entry = gCanq.filter[f.id];
        m.param = entry.param;
        bool pause = false;
        auto toLayer2First = [&]() {
            if (PutCounted(kLayer2Queue, m) && cq_Count(Queue(kLayer2Queue)) >= kLayer2PauseLevel)
                pause = true; // read no further until the next call
        };
        if (gCanq.mode == kRxModeAll)
            toLayer2First();
        if (entry.type != kRxTypeNone) {
            if (gCanq.mode == kRxModeRegistered)
                toLayer2First();
            if (entry.type == kRxTypeLayer2) {
                if (gCanq.mode == kRxModeLayer2)
                    PutCounted(kLayer2Queue, m);
            } else if (LengthAccepted(entry.type, m.length)) {
                PutCounted(entry.type, m);
            }
        } else if (gCanq.mode == kRxModeUnregistered) {
            PutCounted(kLayer2Queue, m);
        }
        if (pause)
            break;
    }
    uint32_t code = qbxError(gCanq.handle);
    if (code != kQbxOk && code != kQbxErrBusy && code != kQbxErrEmpty)
        PutErrorFrame(code);
    return canq_Send(nullptr);
}

uint32_t canq_ReceivedCount() {
    return gCanq.received;
}

uint16_t canq_OverflowCount() {
    return gCanq.overflow;
}
