#pragma once
// Six static frame queues between the frame receiver and the protocol modules.

#include <cstdint>

#pragma pack(push, 2)
/// One queued CAN frame with the filter parameter of its identifier (18 bytes).
struct CanMsg {
    uint32_t id;
    uint16_t flags; ///< kCanMsgRemote
    uint16_t length;
    uint16_t param; ///< parameter of the identifier's filter entry (the owner's slot)
    uint8_t data[8];
};
#pragma pack(pop)
static_assert(sizeof(CanMsg) == 18, "queue element is 18 bytes");

constexpr uint16_t kCanMsgRemote = 0x0001;
constexpr unsigned kCanMsgHeaderSize = 10;

constexpr int kCqQueueCount = 6;
constexpr unsigned kCqBufferSize = 4590;
constexpr uint8_t kCqCapacity = 255;
constexpr unsigned kCqElementSize = sizeof(CanMsg);

// Results of cq_Put and cq_Get.
constexpr int kCqOk = 1;
constexpr int kCqUnknown = 0;
constexpr int kCqFull = 2;
constexpr int kCqEmpty = 3;

/// Called with the element's parameter after every successful put.
using CqNotifyFn = void (*)(uint16_t param);

/// Control record of one queue.
struct CqQueue {
    uint8_t* buffer;
    uint8_t capacity;
    uint8_t elementSize;
    uint8_t readIndex;
    uint8_t writeIndex;
    uint8_t held;
    CqNotifyFn notify;
};

/// Takes static queue `index` (0..5) and (re-)initialises it; null when the index or the size
/// (capacity x element size above 4590) is not possible.
CqQueue* cq_Create(unsigned capacity, unsigned elementSize, int index, CqNotifyFn notify);
/// The static queue of `index` as cq_Create would give it, null for an index outside 0..5.
CqQueue* cq_Queue(int index);
/// Zeroes a queue's control record and buffer; 0 for a pointer that is not one of the six.
int cq_Clear(CqQueue* queue);
/// Appends a copy of the element: kCqOk, kCqFull or kCqUnknown.
int cq_Put(CqQueue* queue, const CanMsg* element);
/// Removes the oldest element into `out`: kCqOk, kCqEmpty or kCqUnknown.
int cq_Get(CqQueue* queue, CanMsg* out);
/// Number of elements held (0 for an unknown queue).
unsigned cq_Count(const CqQueue* queue);
/// Capacity minus held.
unsigned cq_FreeCount(const CqQueue* queue);
