#include "base/seams/node_diagram.h"

VNodeDiagramServices& NodeDiagramServices() {
    static VNodeDiagramServices services;
    return services;
}

void VisitDiagramNodes(const std::function<void(VChannelOwner* node)>& f) {
    if (NodeDiagramServices().mVisitNodes)
        NodeDiagramServices().mVisitNodes(f);
}

VChannelOwner* DiagramNodeOfBox(const VDisplayableObject* box) {
    return NodeDiagramServices().mNodeOfBox ? NodeDiagramServices().mNodeOfBox(box) : nullptr;
}

bool IsDiagramBoxInGroup(const VDisplayableObject* box, int32_t groupAddress) {
    const auto& services = NodeDiagramServices();
    return services.mIsBoxInGroup && services.mIsBoxInGroup(box, groupAddress);
}
