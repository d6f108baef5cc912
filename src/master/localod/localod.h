#pragma once
// The local object dictionary of the master library: the communication
// objects 0x1000..0x100F, eight manufacturer variables 0x2000..0x2007, the
// digital inputs 0x6000 and outputs 0x6200, held in one static table with
// their types, access and value ranges. Every call answers 0 or the SDO abort
// code a server would send: no object (0x06020000), no sub-index (0x06090011),
// access (0x06010001 / 0x06010002), a length that does not fit the type
// (0x06070010) or is longer than a string or domain holds (0x06070012), and
// values out of range (0x06090030 / 31 / 32). A read never writes past the
// caller's buffer: one too small for the value gives 0x06070012 and the
// value's length in *len, the buffer untouched.
//
//     lod_Reset(5);                                  // defaults, node id 5
//     uint8_t buf[4];
//     uint32_t len = sizeof buf;
//     uint32_t abort = lod_Read(0x1005, 0, buf, &len); // COB-ID SYNC, len 4

#include "include/canopen/object_index.h"

#include <cstdint>

// The manufacturer variables, one of each type.
constexpr uint16_t kLodIdxU8 = canopen::kIdxManufacturerFirst;      ///< UNSIGNED8 1..100
constexpr uint16_t kLodIdxU16 = canopen::kIdxManufacturerFirst + 1; ///< UNSIGNED16 0..1000
constexpr uint16_t kLodIdxCommand =
    canopen::kIdxManufacturerFirst + 2;                                ///< UNSIGNED32 0..0xFFFF, wo
constexpr uint16_t kLodIdxI8 = canopen::kIdxManufacturerFirst + 3;     ///< INTEGER8 -50..50
constexpr uint16_t kLodIdxI16 = canopen::kIdxManufacturerFirst + 4;    ///< INTEGER16 -1000..1000
constexpr uint16_t kLodIdxI32 = canopen::kIdxManufacturerFirst + 5;    ///< INTEGER32 +-100000
constexpr uint16_t kLodIdxText = canopen::kIdxManufacturerFirst + 6;   ///< VISIBLE_STRING
constexpr uint16_t kLodIdxDomain = canopen::kIdxManufacturerFirst + 7; ///< DOMAIN

constexpr uint8_t kLodErrorFieldSize = 8;  ///< entries of the pre-defined error field 0x1003
constexpr uint8_t kLodIoGroups = 4;        ///< 8-bit groups of 0x6000 and 0x6200
constexpr uint32_t kLodStringMax = 16;     ///< longest text of 0x2006
constexpr uint32_t kLodDomainMax = 32;     ///< longest data of 0x2007
constexpr uint8_t kLodDefaultNodeId = 127; ///< the node id before the first lod_Reset

/// Puts the defaults back with `nodeId` (1..127) in 0x100B and 0x100E; 0 and nothing changed
/// for another node id.
int lod_Reset(uint8_t nodeId);
/// Reads an entry into buf (room *len bytes); on success *len is the value's length.
uint32_t lod_Read(uint16_t index, uint8_t sub, uint8_t* buf, uint32_t* len);
/// Writes an entry as a client would (little-endian numbers, strings without terminator).
uint32_t lod_Write(uint16_t index, uint8_t sub, const uint8_t* data, uint32_t len);
/// The device's own write: as lod_Write, but read-only entries take it too (inputs, error
/// register); constants never.
uint32_t lod_WriteLocal(uint16_t index, uint8_t sub, const uint8_t* data, uint32_t len);
/// Enters an error code as the newest of 0x1003 (sub 1); the oldest falls out when it is full.
void lod_PushError(uint32_t code);
