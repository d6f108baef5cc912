// Static ring buffers of CAN frames.

#include "master/frames/cq.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct VQueueStore {
    CqQueue control[kCqQueueCount];
    uint8_t buffers[kCqQueueCount][kCqBufferSize];
};

VQueueStore gQueues;

int IndexOf(const CqQueue* q) {
    for (int i = 0; i < kCqQueueCount; ++i)
        if (q == &gQueues.control[i])
            return i;
    return -1;
}

bool Usable(const CqQueue* q) {
    return IndexOf(q) >= 0 && q->buffer && q->capacity > 0 && q->elementSize >= kCqElementSize;
}

// A put or get moves the header and the used data bytes only.
void CopyElement(uint8_t* dst, const uint8_t* src) {
    uint16_t length;
    std::memcpy(&length, src + offsetof(CanMsg, length), sizeof length);
    std::memcpy(dst, src, kCanMsgHeaderSize);
    std::memcpy(dst + kCanMsgHeaderSize, src + kCanMsgHeaderSize,
                std::min<uint16_t>(length, sizeof(CanMsg::data)));
}

} // namespace

CqQueue* cq_Create(unsigned capacity, unsigned elementSize, int index, CqNotifyFn notify) {
    if (index < 0 || index >= kCqQueueCount)
        return nullptr;
    if (capacity == 0 || capacity > kCqCapacity || elementSize < kCqElementSize ||
        elementSize > UINT8_MAX || capacity * elementSize > kCqBufferSize)
        return nullptr;
    CqQueue& q = gQueues.control[index];
    q.buffer = gQueues.buffers[index];
    q.capacity = static_cast<uint8_t>(capacity);
    q.elementSize = static_cast<uint8_t>(elementSize);
    q.readIndex = q.writeIndex = q.held = 0;
    q.notify = notify;
    return &q;
}

CqQueue* cq_Queue(int index) {
    if (index < 0 || index >= kCqQueueCount)
        return nullptr;
    return &gQueues.control[index];
}

int cq_Clear(CqQueue* queue) {
    int i = IndexOf(queue);
    if (i < 0)
        return 0;
    std::memset(queue, 0, sizeof *queue);
    std::memset(gQueues.buffers[i], 0, kCqBufferSize);
    return 1;
}

int cq_Put(CqQueue* queue, const CanMsg* element) {
    if (!Usable(queue) || !element)
        return kCqUnknown;
    if (queue->held >= queue->capacity)
        return kCqFull;
    CopyElement(queue->buffer + queue->writeIndex * queue->elementSize,
                reinterpret_cast<const uint8_t*>(element));
    queue->writeIndex = static_cast<uint8_t>((queue->writeIndex + 1) % queue->capacity);
    ++queue->held;
    if (queue->notify)
        queue->notify(element->param);
    return kCqOk;
}

int cq_Get(CqQueue* queue, CanMsg* out) {
    if (!Usable(queue) || !out)
        return kCqUnknown;
    if (queue->held == 0)
        return kCqEmpty;
    CopyElement(reinterpret_cast<uint8_t*>(out),
                queue->buffer + queue->readIndex * queue->elementSize);
    queue->readIndex = static_cast<uint8_t>((queue->readIndex + 1) % queue->capacity);
    --queue->held;
    return kCqOk;
}

unsigned cq_Count(const CqQueue* queue) {
    return IndexOf(queue) >= 0 ? queue->held : 0;
}

unsigned cq_FreeCount(const CqQueue* queue) {
    return IndexOf(queue) >= 0 ? static_cast<unsigned>(queue->capacity - queue->held) : 0;
}
