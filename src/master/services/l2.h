#pragma once
// Layer-2 access: raw frames for the master core. Every frame that no protocol
// module registered reaches it through queue 5, as do the driver's error
// frames; the core sends its own frames (boot-up, guarding answers, probe,
// LSS, raw frames) through it. Errors are class 1200.

#include "master/frames/cq.h"
#include "master/frames/errorpair.h"

#include <cstdint>

/// A frame at the layer-2 interface. Identifier kEmptyQueueId (2049) with length 0 means no
/// frame; kErrorFrameBase + n carries driver error n.
struct L2Frame {
    uint32_t id;
    uint16_t flags; ///< kCanMsgRemote
    uint16_t length;
    uint8_t data[8];
};

/// Clears the layer-2 identifiers, creates queue 5 with `notify` and queue 0.
int l2_Init(CqNotifyFn notify);
/// Clears the identifiers and both queues.
int l2_Exit();
/// Sends one frame through the frame sender (105 when it cannot be queued).
int l2_Send(const L2Frame* frame);
/// Takes the oldest frame of queue 5: 0 with error 607 and identifier 2049 when empty, 0 with
/// error 606 for an error frame (filled in), else 1.
int l2_Receive(L2Frame* out);
/// Enters an identifier as a layer-2 one (13 when another module holds it or it is out of range).
int l2_Register(uint32_t id);
/// Clears a layer-2 identifier (13 when it is none).
int l2_Unregister(uint32_t id);
/// The module's pair.
ErrorPair l2_Error();
