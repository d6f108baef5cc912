// Event ring, event posting and the last error of the master core.

#include "master/coa/coa_events.h"

#include "master/frames/bytes_le.h"
#include "master/coa/coa_internal.h"
#include "master/coa/nodemast.h"

using namespace coacore;

namespace {

struct VCoaEvents {
    ErrorPair error = kErrorPairOk;
    CoaEventCallback callback = nullptr; ///< kept across coa_Init
    uint32_t ringIndex = 0;
};

VCoaEvents gEvents;
CoaEvent gRing[kCoaEventRingSize];

/// The end of a node's SDO transfer: the core's last error becomes the node's abort code or the
/// engine's code, whichever record then carries the end.
void TakeSdoEndError(uint8_t node, uint32_t subCode) {
    const VCoaNode& n = gCoa.nodes[node];
    uint32_t result = coa_GetSdoResult(node);
    // Only an abort of the node leaves its code in the buffer; a transfer the tool aborted for a
    // protocol fault keeps transfer data there and reports the engine's code.
    if (subCode == kCoaSdoAborted && result == kSdoErrAbortByPeer)
        gEvents.error = {kErrClassSdoAbort, GetLe32(n.sdo.data, n.sdo.length)};
    else
        gEvents.error = {kErrClassSdo, result};
}

/// The next record of the ring; whether its receiver gave it back is not asked.
CoaEvent* TakeRingRecord() {
    gEvents.ringIndex = (gEvents.ringIndex + 1) % kCoaEventRingSize;
    return &gRing[gEvents.ringIndex];
}

} // namespace

namespace coacore {

int CoreError(uint32_t code) {
    gEvents.error = {kErrClassCore, code};
    return 0;
}

int LibraryError() {
    ErrorPair e{};
    nm_GetLastError(&e);
    gEvents.error = e;
    return 0;
}

void ResetEvents() {
    gEvents.error = kErrorPairOk;
    gEvents.ringIndex = 0;
}

} // namespace coacore

void coa_SetEventCallback(CoaEventCallback callback) {
    gEvents.callback = callback;
}

ErrorPair coa_GetLastError() {
    return gEvents.error;
}

int coa_SetError(uint32_t code) {
    return CoreError(code);
}

void coa_SetLastError(ErrorPair pair) {
    gEvents.error = pair;
}

void coa_PostEvent(uint16_t node, uint32_t type, uint32_t subCode) {
    if (!ValidNode(node))
        node = 0;
    if (!gEvents.callback)
        return;
    VCoaNode& n = gCoa.nodes[node];
    const bool sdoEnd = type == kCoaEvSdoDone && node != 0;
    if (sdoEnd)
        TakeSdoEndError(static_cast<uint8_t>(node), subCode);
    // The node's own record carries its ends, a ring record while the receiver still holds it.
    CoaEvent* e = sdoEnd && !n.event.inUse ? &n.event : TakeRingRecord();
    e->type = type;
    e->subCode = subCode;
    e->node = node;
    e->sdo = n.sdo;
    e->error = gEvents.error;
    e->inUse = 1;
    gEvents.callback(e);
}
