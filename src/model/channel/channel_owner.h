#pragma once
// What an object-dictionary entry needs to know about the node that owns it.
// The node class implements this interface; tests use small fakes.

#include "base/types/node_id.h"
#include "include/canopen/object_index.h"

#include <cstdint>
#include <string>

class VNetNode;
class VChannelList;

/// One segment of a node's network-variable table: the index range where
/// variables of one direction and data type live.
struct VDynChannelSegment {
    uint8_t mDirection = 0;   ///< 1 for producer segments, 0 for consumer (wo, rww) ones
    uint32_t mDataType = 0;   ///< CANopen data type of the segment's variables
    uint16_t mFirstIndex = 0; ///< first object index of the segment
    uint16_t mLastIndex = 0;  ///< last object index of the segment
    uint32_t mPPOffset = 0;   ///< offset in the process image
};

/// The owner node of object-dictionary entries, as the entries see it.
class VChannelOwner {
public:
    virtual ~VChannelOwner() = default;

    /// The owner as a full node, or null when it is not one.
    virtual VNetNode* AsNetNode() { return nullptr; }
    /// The node id.
    virtual VNodeId GetNodeId() const = 0;
    /// The node's name.
    virtual std::string GetName() const { return {}; }
    /// The top-level object list of the node (may be null).
    virtual const VChannelList* GetObjectList() const { return nullptr; }

    /// Lock flag for PDO communication and mapping parameters (0x1400..0x1BFF).
    virtual bool IsPdoParamLocked() const { return false; }
    /// Lock flag for every other object.
    virtual bool IsObjectLocked() const { return false; }

    /// Texts put before and after a partner variable's name in a counterpart.
    virtual std::string GetNetVarPrefix() const { return {}; }
    virtual std::string GetNetVarSuffix() const { return {}; }

    /// True when the node creates network variables on demand.
    virtual bool SupportsDynamicChannels() const { return false; }
    /// The network-variable segments, in table order.
    virtual int GetDynamicSegmentCount() const { return 0; }
    virtual VDynChannelSegment GetDynamicSegment(int i) const { return {}; }
    /// The lowest first index of the segments (0x5000 without segments).
    virtual uint16_t GetLowestSegmentIndex() const { return 0x5000; }
    /// The device type (object 0x1000); its low 16 bits are the device profile.
    virtual uint32_t GetDeviceProfile() const { return 0; }
    /// True when the device type names that device profile (canopen::kProfileIec1131, ...).
    bool HasDeviceProfile(uint32_t profile) const {
        return canopen::DeviceProfileOf(GetDeviceProfile()) == profile;
    }
};
