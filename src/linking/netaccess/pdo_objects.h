#pragma once
// A node's PDO communication and mapping objects as PDO linking reads them:
// index ranges, lookups in the node's object list and the COB-ID entry.

#include "model/channel/channel_owner.h"
#include "base/types/pdo_cob_id.h"

#include <cstdint>
#include <vector>

class VChannel;

/// Index ranges of the PDO objects.
constexpr uint16_t kFirstRxPdoComm = 0x1400;  ///< first receive PDO communication object
constexpr uint16_t kLastRxPdoComm = 0x15FF;   ///< last receive PDO communication object
constexpr uint16_t kFirstTxPdoComm = 0x1800;  ///< first transmit PDO communication object
constexpr uint16_t kLastTxPdoComm = 0x19FF;   ///< last transmit PDO communication object
constexpr uint16_t kPdoMappingOffset = 0x200; ///< mapping object = communication object + this
constexpr int kPdosPerDirection = 512;        ///< PDOs of one direction
constexpr uint8_t kPdoCobIdSub = 1;           ///< sub-index of the COB-ID
constexpr uint8_t kPdoTransTypeSub = 2;       ///< sub-index of the transmission type

/// True for 0x1400..0x15FF.
constexpr bool IsRxPdoCommIndex(uint16_t index) {
    return index >= kFirstRxPdoComm && index <= kLastRxPdoComm;
}
/// True for 0x1800..0x19FF.
constexpr bool IsTxPdoCommIndex(uint16_t index) {
    return index >= kFirstTxPdoComm && index <= kLastTxPdoComm;
}
/// True for either communication range.
constexpr bool IsPdoCommIndex(uint16_t index) {
    return IsRxPdoCommIndex(index) || IsTxPdoCommIndex(index);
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

/// Reads the entry's configured value as a COB-ID. False (and `cobId` not valid) when the
/// entry is null or its text does not start with a number.
bool ReadCobIdEntry(const VChannel* entry, VPDOCobId& cobId);
/// True when the entry's configured value reads as a number other than 0.
bool HasNonZeroCobId(const VChannel* entry);

/// Whether a PDO of the direction (receive when `receiver`) whose COB-ID has the same
/// identifier as `cobId` maps `object` at mapping position `position` (1-based).
bool IsMappedAtCobId(const VChannelOwner* node, const VChannel* object, const VPDOCobId& cobId,
                     int position, bool receiver);
