#pragma once
// Conversion between the library's frame record and the SocketCAN frame.

#include "libs/qbxdrv/qbxdrv.h"

#include <linux/can.h>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

namespace qbx {

/// Fills a SocketCAN frame; false for a length above 8 or an identifier that does not fit.
bool ToCanFrame(const QbxFrame& in, can_frame& out);
/// Fills a frame record from a SocketCAN frame; false for error frames and bad lengths.
bool FromCanFrame(const can_frame& in, QbxFrame& out);

class VBackend;

/// How a SocketCAN back end hands a frame to its socket: the send call's result, errno set
/// on failure (ENOBUFS and EAGAIN: the interface's transmit queue is full for the moment).
using VSocketSend = std::function<ssize_t(int fd, const void* data, size_t size)>;

/// The SocketCAN back end over an open CAN socket it takes over (closes); `send` replaces
/// the plain non-blocking send (a stand-in socket of a test).
std::unique_ptr<VBackend> SocketCanOverDescriptor(int fd, const std::string& name,
                                                  VSocketSend send = {});

} // namespace qbx
