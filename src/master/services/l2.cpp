// Layer-2 access over queue 5 and the frame sender.

#include "master/services/l2.h"

#include "master/frames/canq.h"

#include <algorithm>
#include <cstring>

namespace {

struct VL2State {
    CqQueue* queue = nullptr;
    CqQueue* sendQueue = nullptr;
    ErrorPair error = kErrorPairOk;
};

VL2State gL2;

int Fail(uint32_t code) {
    gL2.error = {kErrClassLibrary, code};
    return 0;
}

} // namespace

int l2_Init(CqNotifyFn notify) {
    gL2.error = kErrorPairOk;
    if (canq_ClearFilter(kFilterAll, kRxTypeLayer2) != kFilterOk)
        return Fail(kErrIdTable);
    gL2.queue = cq_Create(kCqCapacity, kCqElementSize, kLayer2Queue, notify);
    gL2.sendQueue = cq_Create(kCqCapacity, kCqElementSize, kSendQueue, nullptr);
    if (!gL2.queue || !gL2.sendQueue)
        return Fail(kErrNoQueue);
    return 1;
}

int l2_Exit() {
    int ok = canq_ClearFilter(kFilterAll, kRxTypeLayer2) == kFilterOk;
    if (gL2.queue)
        cq_Clear(gL2.queue);
    if (gL2.sendQueue)
        cq_Clear(gL2.sendQueue);
    gL2.queue = gL2.sendQueue = nullptr;
    return ok ? 1 : Fail(kErrIdTable);
}

int l2_Send(const L2Frame* frame) {
    if (!frame)
        return Fail(kErrNullPointer);
    CanMsg m{};
    m.id = frame->id;
    m.flags = frame->flags & kCanMsgRemote;
    m.length = std::min<uint16_t>(frame->length, sizeof m.data);
    std::memcpy(m.data, frame->data, m.length);
    if (canq_Send(&m) != 0)
        return Fail(kErrTxQueueFull);
    gL2.error = kErrorPairOk;
    return 1;
}

int l2_Receive(L2Frame* out) {
    if (!out)
        return Fail(kErrNullPointer);
    CanMsg m{};
    if (!gL2.queue || cq_Get(gL2.queue, &m) != kCqOk) {
        *out = L2Frame{kEmptyQueueId, 0, 0, {}};
        return Fail(kErrRxQueueEmpty);
    }
    *out = L2Frame{};
    out->id = m.id;
    out->flags = m.flags;
    out->length = m.length;
    std::memcpy(out->data, m.data, std::min<uint16_t>(m.length, sizeof out->data));
    if (m.id > kErrorFrameBase)
        return Fail(kErrIdRange);
    gL2.error = kErrorPairOk;
    return 1;
}

int l2_Register(uint32_t id) {
    if (canq_SetFilter(id, kRxTypeLayer2, 0) != kFilterOk)
        return Fail(kErrIdTable);
    gL2.error = kErrorPairOk;
    return 1;
}

int l2_Unregister(uint32_t id) {
    if (id >= kFilterSize) // never all of them at once
        return Fail(kErrIdTable);
    if (canq_ClearFilter(id, kRxTypeLayer2) != kFilterOk)
        return Fail(kErrIdTable);
    gL2.error = kErrorPairOk;
    return 1;
}

ErrorPair l2_Error() {
    return gL2.error;
}
