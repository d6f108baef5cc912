#pragma once
// The network's nodes and a PDO link between two of them, for tests that build a
// network of real or small device files and need one link in it.

#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"

#include <functional>
#include <vector>

namespace zeltest {

/// The nodes of the network in iteration order.
inline std::vector<VNetNode*> NetNodes() {
    std::vector<VNetNode*> nodes;
    ForEachNetNode([&](VNetNode* n) { nodes.push_back(n); });
    return nodes;
}

/// The mappable entries of a node (sub-objects included) above the communication area.
inline std::vector<VChannel*> MappableEntries(VNetNode* node) {
    std::vector<VChannel*> out;
    std::function<void(VChannelList*)> walk = [&](VChannelList* list) {
        for (int i = 0; list && i < list->GetSlotCount(); ++i)
            if (VChannel* ch = list->GetSlot(i)) {
                if (ch->GetPdoMapping() && ch->GetIndex() >= 0x2000)
                    out.push_back(ch);
                walk(ch->GetElements());
            }
    };
    walk(node->GetObjects());
    return out;
}

/// Links the first sending entry of one node that fits a receiving entry of another;
/// false when no two nodes can be linked.
inline bool LinkTwoNodes() {
    auto nodes = NetNodes();
    for (VNetNode* a : nodes)
        for (VNetNode* b : nodes) {
            if (a == b)
                continue;
            for (VChannel* s : MappableEntries(a))
                for (VChannel* r : MappableEntries(b))
                    if (VChannel::CanConnect(s, r) && VChannel::IsSender(s, r) &&
                        !VChannel::IsSender(r, s)) {
                        gCnxnMgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 0));
                        return true;
                    }
        }
    return false;
}

} // namespace zeltest
