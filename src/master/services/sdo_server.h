#pragma once
// SDO server of the engine: answers a client's requests on a server channel
// (the master's own dictionary). The channel's user decides on each request
// through the channel status it is called with: 5 check a download before its
// data arrive (and size the buffer), 8 take the data of a download, 6 put the
// value of an upload into the buffer, 9 the upload went out. A refusal is
// answered with the abort code the user left in the first 4 bytes of the buffer.

#include "master/services/sdo_common.h"

#include <cstdint>

namespace sdoengine {

/// A client's request on a server channel without a running transfer: an initiate download or
/// upload takes a free slot, anything else but an abort is answered with an abort.
void OnServerRequest(uint16_t ch, const uint8_t* f);
/// A segment of the client's data during a segmented download.
void OnServerDownloadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f);
/// The client's request for the next segment of a segmented upload.
void OnServerUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f);

} // namespace sdoengine
