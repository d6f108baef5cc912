#pragma once
// Little-endian 32-bit values in frame data and SDO buffers (abort codes,
// indicated sizes, dictionary values), as CANopen lays them out.

#include <cstdint>

/// Bytes of a 32-bit value.
constexpr uint32_t kLe32Bytes = 4;

/// Writes `v` into p[0..3], least significant byte first.
inline void PutLe32(uint8_t* p, uint32_t v) {
    for (uint32_t i = 0; i < kLe32Bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/// Reads the first `n` bytes (at most 4) of p, least significant first; bytes beyond `n` count
/// as 0.
inline uint32_t GetLe32(const uint8_t* p, uint32_t n = kLe32Bytes) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < n && i < kLe32Bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}
