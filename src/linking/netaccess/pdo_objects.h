#pragma once
// A node's PDO communication and mapping objects as PDO linking reads them:
// their sub-indexes, the indexes of one PDO, the form of a mapping entry,
// lookups in the node's object list and the COB-ID entry.

#include "base/types/pdo_cob_id.h"
#include "include/canopen/data_type.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel_owner.h"

#include <cstdint>
#include <optional>
#include <vector>

class VChannel;

/// Sub-indexes of a PDO communication object.
constexpr uint8_t kPdoCobIdSub = 1;         ///< the COB-ID
constexpr uint8_t kPdoTransTypeSub = 2;     ///< the transmission type
constexpr uint8_t kPdoInhibitSub = 3;       ///< the inhibit time
constexpr uint8_t kPdoCompatibilitySub = 4; ///< the compatibility entry
constexpr uint8_t kPdoEventTimerSub = 5;    ///< the event timer

/// The communication object of PDO n (0..511) of the direction.
constexpr uint16_t PdoCommIndex(bool transmit, int n) {
    return static_cast<uint16_t>(
        (transmit ? canopen::kIdxTxPdoCommFirst : canopen::kIdxRxPdoCommFirst) + n);
}
/// The mapping object of PDO n (0..511) of the direction.
constexpr uint16_t PdoMapIndex(bool transmit, int n) {
    return static_cast<uint16_t>(
        (transmit ? canopen::kIdxTxPdoMapFirst : canopen::kIdxRxPdoMapFirst) + n);
}
/// The mapping object that belongs to a communication object.
constexpr uint16_t MapIndexOfComm(uint16_t commIndex) {
    return static_cast<uint16_t>(commIndex + canopen::kPdoMapOffset);
}
/// The communication object that belongs to a mapping object.
constexpr uint16_t CommIndexOfMap(uint16_t mapIndex) {
    return static_cast<uint16_t>(mapIndex - canopen::kPdoMapOffset);
}

/// A PDO mapping entry's value: index << 16 | sub-index << 8 | length in bits.
constexpr uint32_t MappingValue(uint16_t index, uint8_t sub, uint32_t bits) {
    return static_cast<uint32_t>(index) << 16 | static_cast<uint32_t>(sub) << 8 | (bits & 0xFF);
}
constexpr uint16_t MappingIndex(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}
constexpr uint8_t MappingSubIndex(uint32_t value) {
    return static_cast<uint8_t>((value >> 8) & 0xFF);
}
constexpr uint32_t MappingBits(uint32_t value) {
    return value & 0xFF;
}
/// The mapped object's part of a mapping value (index and sub-index, no length).
constexpr uint32_t MappedObject(uint32_t value) {
    return value & ~0xFFu;
}
/// The mapping value with another length.
constexpr uint32_t WithMappingBits(uint32_t value, uint32_t bits) {
    return MappedObject(value) | (bits & 0xFF);
}
/// True for the indexes of dummy mapping entries: the data types BOOLEAN..UNSIGNED32.
constexpr bool IsDummyIndex(uint16_t index) {
    return index >= canopen::Code(canopen::DataType::Boolean) &&
           index <= canopen::Code(canopen::DataType::Unsigned32);
}

/// The top-level object of the node with that index, or null.
VChannel* FindNodeObject(const VChannelOwner* node, uint16_t index);
/// The entry at index/sub-index: the sub-object of that sub-index, or for an object without
/// sub-objects the object itself when sub is 0; null when missing.
VChannel* FindNodeEntry(const VChannelOwner* node, uint16_t index, uint8_t sub);
/// The entry of an object at a sub-index, as FindNodeEntry answers it for the object's index.
VChannel* SubEntry(const VChannel* object, uint8_t sub);
/// The top-level object that holds the entry (the entry itself when it is top-level).
VChannel* FindParentObject(const VChannel* entry);

/// The node's top-level objects with index first..last, one slot per index (null where the
/// node has none; the first object of an index counts), found in one pass over the list.
std::vector<VChannel*> CollectObjectsInRange(const VChannelOwner* node, uint16_t first,
                                             uint16_t last);
/// The node's communication objects of the direction, one slot per PDO (0..511).
std::vector<VChannel*> CollectPdoCommObjects(const VChannelOwner* node, bool transmit);
/// The node's mapping objects of the direction, one slot per PDO (0..511).
std::vector<VChannel*> CollectPdoMapObjects(const VChannelOwner* node, bool transmit);

/// The entry's configured value read as a 32-bit number ("%i" forms, what follows ignored);
/// none for a null entry or a text that does not start with a number.
std::optional<uint32_t> ReadEntryNumber(const VChannel* entry);
/// The entry's default value for the node's id as a number; none when it gives none.
std::optional<int32_t> ReadEntryDefault(const VChannel* entry, const VChannelOwner& node);

/// Entry `position` of the node's mapping object as a mapping value; none when it is
/// missing, does not read as a number or reads as 0.
std::optional<uint32_t> ReadMappingEntry(const VChannelOwner* node, uint16_t mapIndex,
                                         uint32_t position);

/// Reads the entry's configured value as a COB-ID. False (and `cobId` not valid) when the
/// entry is null or its text does not start with a number.
bool ReadCobIdEntry(const VChannel* entry, VPDOCobId& cobId);
/// True when the entry's configured value reads as a number other than 0.
bool HasNonZeroCobId(const VChannel* entry);

/// Whether a PDO of the direction (receive when `receiver`) whose COB-ID has the same
/// identifier as `cobId` maps `object` at mapping position `position` (1-based).
bool IsMappedAtCobId(const VChannelOwner* node, const VChannel* object, const VPDOCobId& cobId,
                     int position, bool receiver);
