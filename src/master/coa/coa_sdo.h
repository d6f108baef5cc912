#pragma once
// SDO channels of the master core: a node asks for a channel
// (coa_RequestSdoChannel), which opens as a client channel once the tool runs
// as master, or at once as the server channel of the tool's own node id. A
// transfer reads an object into the node's buffer or writes the buffer to it;
// its end comes as event 8 for the node:
//
//     coa_RequestSdoChannel(5);
//     coa_SdoUpload(5, canopen::kIdxDeviceType, 0); // later: event 8, data in coa_NodeBuffer(5)
//
// The public part is declared in coa.h.

#include <cstdint>

namespace coacore {

/// SDO callback of the library: requests of the own server go to the own dictionary, a client
/// upload sizes the node's buffer, the end of a transfer posts event 8 with the status.
int OnSdoEvent(uint32_t status, uint16_t channel);

} // namespace coacore
