#pragma once
// Wire format of the virtual bus between the processes of one machine: one UDP
// datagram per frame to 239.255.0.1, port 43100 + bus, on the loopback
// interface only (multicast TTL 0).

#include "libs/qbxdrv/qbxdrv.h"

#include <cstddef>
#include <cstdint>

namespace qbx {

constexpr uint32_t kVirtualMagic = 0x3142565A;
constexpr size_t kVirtualDatagramSize = 28;
constexpr uint16_t kVirtualBasePort = 43100;
constexpr const char* kVirtualGroup = "239.255.0.1";
constexpr const char* kVirtualInterface = "127.0.0.1";

/// One datagram decoded.
struct VVirtualDatagram {
    uint32_t sender = 0;
    uint32_t bitRate = 0;
    QbxFrame frame{};
};

/// Writes the 28-byte datagram of a frame; false when the frame length is above 8.
bool EncodeDatagram(const QbxFrame& frame, uint32_t sender, uint32_t bitRate,
                    uint8_t out[kVirtualDatagramSize]);
/// Reads a datagram; false for another size, another magic or a length above 8.
bool DecodeDatagram(const uint8_t* data, size_t size, VVirtualDatagram& out);

} // namespace qbx
