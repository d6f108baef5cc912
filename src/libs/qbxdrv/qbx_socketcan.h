#pragma once
// Conversion between the library's frame record and the SocketCAN frame.

#include "libs/qbxdrv/qbxdrv.h"

#include <linux/can.h>

namespace qbx {

/// Fills a SocketCAN frame; false for a length above 8 or an identifier that does not fit.
bool ToCanFrame(const QbxFrame& in, can_frame& out);
/// Fills a frame record from a SocketCAN frame; false for error frames and bad lengths.
bool FromCanFrame(const can_frame& in, QbxFrame& out);

} // namespace qbx
