#pragma once
// What the PDO map needs of its node beyond the objects: PDO counts and
// capabilities, adding and removing objects, bit lengths of mapped objects and
// the clean-up after a write-back. The node (or a test fake) implements it.

#include "model/channel/channel_owner.h"
#include "base/types/index_sub_index.h"

#include <cstdint>

class VChannel;

/// A node as its PDO map sees it.
class VPdoMapNode {
public:
    virtual ~VPdoMapNode() = default;
    /// The node as owner of its objects (node id, objects, locks).
    virtual VChannelOwner& Owner() = 0;
    virtual const VChannelOwner& Owner() const = 0;
    /// The node's numbers of receive and transmit PDOs.
    virtual void GetPdoCounts(int& rx, int& tx) const = 0;
    /// Whether PDO communication and mapping objects may be added (and removed).
    virtual bool CanAddPdos() const = 0;
    /// Bit n (1..32) of the node's mask of PDO communication sub-indexes it supports.
    virtual bool IsCompactPdoBitSet(int n) const = 0;
    /// Adds a top-level object; the node owns it afterwards.
    virtual void AddObject(VChannel* object) = 0;
    /// Removes an object or sub-object from the node and destroys it.
    virtual void RemoveObject(VChannel* object) = 0;
    /// Bit length of the object a mapping key names (0 when unknown).
    virtual uint32_t GetBitLengthAt(const VIndexSubIndex& key) const = 0;
    /// The node's mapping facility (0: fixed mapping, the node's mapping objects hold).
    virtual uint32_t GetMapFacility() const = 0;
    /// The dummy mapping value the node allows for 1, 8, 16 or 32 bits, or 0.
    virtual uint32_t GetDummyEntry(uint32_t bits) const { return 0; }
    /// The key names an object of a module of a modular device.
    virtual bool IsModuleObject(const VIndexSubIndex& key) const { return false; }
    /// After a write-back: trims the dynamic mappings and resets the guarding and
    /// emergency COB-IDs to their defaults.
    virtual void AfterPdoWrite() {}
};
