#include "editor/cnxnline/partner_nodes.h"

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "linking/nodelink/node_link.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "base/seams/node_diagram.h"

#include <cstdio>

std::vector<VNetNode*> PartnerNodes(const VChannel* own, const VCnxnMgr& mgr) {
    std::vector<VNetNode*> nodes;
    if (!gIS || !gIS->mRoot || !own)
        return nodes;
    const VCnxnLinkQuery links(mgr);
    gIS->mRoot->FirstThat([&](const VDisplayableObject& o) {
        if (!IsNodeInFilter(&o, own, &links))
            return false;
        VChannelOwner* owner = DiagramNodeOfBox(&o);
        VNetNode* node = owner ? owner->AsNetNode() : nullptr;
        if (node && node != own->GetNode())
            nodes.push_back(node);
        return false;
    });
    return nodes;
}

std::vector<VChannel*> PartnerObjects(VNetNode& node, const VChannel* own, const VCnxnMgr& mgr) {
    std::vector<VChannel*> objects;
    const VCnxnLinkQuery links(mgr);
    VNodeDstChIter it(&node, own, &links);
    while (VChannel* c = it.Next())
        objects.push_back(c);
    return objects;
}

VNetNode* FindNodeById(int id) {
    VNetNode* found = nullptr;
    ForEachNetNode([&](VNetNode* n) {
        if (!found && n->GetNodeId().GetId() == id)
            found = n;
    });
    return found;
}

VChannel* FindObjectByName(const VNetNode& node, const std::string& name) {
    VChannel* found = nullptr;
    ForEachEntry(node, [&](VChannel* c) {
        if (!found && c->GetName() == name)
            found = c;
    });
    return found;
}

std::string ObjectText(const VChannel& object, const std::string& afterColon) {
    char buffer[32];
    if (object.HasSubIndex())
        std::snprintf(buffer, sizeof buffer, "%x-%x:", object.GetIndex(), object.GetSubIndex());
    else
        std::snprintf(buffer, sizeof buffer, "%x   :", object.GetIndex());
    return buffer + afterColon + object.GetName();
}
