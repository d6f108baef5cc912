#pragma once
// What node iteration (model/nodeiter) needs of the network diagram, which holds
// the nodes in its node boxes: the walk over the nodes in diagram order, the node
// of a box and whether a box lies in a group. The diagram installs the services
// (diagram/network InstallDiagram), tests their fakes (see services.h); without
// them there are no nodes.
//
//     VisitDiagramNodes([&](VChannelOwner* node) { ++count; });

#include "base/seams/services.h"

#include <cstdint>
#include <functional>

class VChannelOwner;
class VDisplayableObject;

/// What node iteration asks of the diagram.
struct VNodeDiagramServices {
    /// Calls f with the node of every node box whose configuration is a node
    /// configuration, in diagram order.
    std::function<void(const std::function<void(VChannelOwner* node)>& f)> mVisitNodes;
    /// The node of a display object that is a node box with a node configuration, else null.
    std::function<VChannelOwner*(const VDisplayableObject* box)> mNodeOfBox;
    /// True when the box lies inside the group with that address.
    std::function<bool(const VDisplayableObject* box, int32_t groupAddress)> mIsBoxInGroup;
};
VNodeDiagramServices& NodeDiagramServices();

/// Walks the diagram's nodes; nothing without a diagram.
void VisitDiagramNodes(const std::function<void(VChannelOwner* node)>& f);
/// The node of a box; null without a diagram.
VChannelOwner* DiagramNodeOfBox(const VDisplayableObject* box);
/// Whether the box lies in the group; false without a diagram.
bool IsDiagramBoxInGroup(const VDisplayableObject* box, int32_t groupAddress);
