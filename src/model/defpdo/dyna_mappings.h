#pragma once
// Default PDO objects and mapping entries for nodes whose PDO mapping can be
// changed or to which PDOs may be added: made when the device file lacks them,
// trimmed to their mapped count, and removed again when unused.

#include "base/types/index_sub_index.h"

#include <cstdint>

class VChannel;
class VNetNode;

// The COB-ID of a new default PDO comes from NodeServices().mAllocateDefaultPdoCobId
// (base/seams/node_services.h), which PDO linking installs; without it the PDO is
// not valid.

/// Stateless service over a node's PDO objects.
class VDynaMappings {
public:
    /// Most mapping entries of one mapping object.
    static constexpr int kMaxMappingEntries = 64;

    /// The node's mapping facility is not 0.
    static bool IsDynamic(const VNetNode& node);
    /// 0x1600..0x17FF or 0x1A00..0x1BFF.
    static bool IsMappingIndex(uint16_t index);
    /// Makes the missing PDO communication and mapping objects up to the node's PDO counts
    /// (when PDOs may be added), then the mapping entries of a dynamic node; true when
    /// mapping entries were added.
    static bool CreateDefaultPdos(VNetNode& node);
    /// Every missing sub-index 0..64/granularity of a mapping object gets a mapping entry;
    /// true when one was added.
    static bool CreateMappingEntries(VChannel& mappingObject);
    /// Removes the changeable entries above the mapped count and fills the missing ones up
    /// to it; true when anything changed. Takes the object or its sub-index 0.
    static bool TrimMapping(VChannel& object, bool useDeviceValue);
    /// Removes the changeable entries above the mapped count; true when one was removed.
    static bool RemoveSurplusEntries(VChannel& mappingObject, bool useDeviceValue);
    /// Surplus mapping entries removed, and default PDOs that are still not valid and map
    /// nothing removed; true when anything was removed.
    static bool CheckNodePdos(VNetNode& node, bool useDeviceValue);
    /// The key is a mapping entry above its object's mapped count on a dynamic or modular
    /// node.
    static bool IsBeyondMappedCount(const VNetNode& node, const VIndexSubIndex& key,
                                    bool useDeviceValue);
};
