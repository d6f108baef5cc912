#pragma once
// SDO client of the engine: reads (upload) and writes (download) an object of a
// node through a client channel, expedited when the data fit into the initiate
// frame, else segmented. sdo_StartUpload and sdo_StartDownload (sdo.h) send the
// initiate request; each answer of the node goes to the handler of the state
// the transfer is in. Statuses on the way: 10 (upload size known, the user sizes
// the buffer), then 11 or 12 at the end, or 3 / 4 on failure. Initiate answers
// that name another object than the transfer's never reach the handlers: they
// answer an earlier request (sdo.cpp drops them).

#include "master/services/sdo_common.h"

#include <cstdint>

namespace sdoengine {

/// Answer to the initiate upload request: the expedited data, or the size of a segmented upload.
void OnUploadInitiateAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f);
/// A segment of the upload.
void OnUploadSegment(VSdoTransfer* t, uint16_t ch, const uint8_t* f);
/// Answer to the initiate download request.
void OnDownloadInitiateAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f);
/// Confirmation of a segment of the download.
void OnDownloadSegmentAnswer(VSdoTransfer* t, uint16_t ch, const uint8_t* f);

} // namespace sdoengine
