#include "linking/nodelink/node_link.h"

#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/commrules/pdo_number.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/node/netnode.h"

VChannelOwner& VNetNodeMapNode::Owner() {
    return mNode;
}

const VChannelOwner& VNetNodeMapNode::Owner() const {
    return mNode;
}

void VNetNodeMapNode::GetPdoCounts(int& rx, int& tx) const {
    VPDONumber n;
    n.ReadFromNode(mNode);
    rx = n.mRxTotal;
    tx = n.mTxTotal;
}

bool VNetNodeMapNode::CanAddPdos() const {
    return mNode.CanAddPdos();
}

bool VNetNodeMapNode::IsCompactPdoBitSet(int n) const {
    return mNode.IsCompactPdoBitSet(n);
}

void VNetNodeMapNode::AddObject(VChannel* object) {
    mNode.AddObject(object);
}

void VNetNodeMapNode::RemoveObject(VChannel* object) {
    mNode.RemoveObject(object, true);
}

uint32_t VNetNodeMapNode::GetBitLengthAt(const VIndexSubIndex& key) const {
    bool isDummy = false;
    return mNode.GetBitLengthAt(key, isDummy);
}

void VNetNodeMapNode::AfterPdoWrite() {
    VDynaMappings::CheckNodePdos(mNode, false);
    mNode.ResetGuardingCobId();
    mNode.ResetEmcyCobId();
}

void VDiagramLinkNetwork::ForEachNode(const std::function<void(VChannelOwner& node)>& visit) {
    ForEachNodeOwner([&visit](VChannelOwner* node) {
        if (node)
            visit(*node);
    });
}

bool VCnxnLinkQuery::IsLinkedToOtherThan(const VChannel* entry, const VChannel* partner) const {
    if (!entry)
        return false;
    VCnxnIterator it(&mMgr);
    while (const VCnxn* c = it.Next()) {
        if (!c->IsComplete())
            continue;
        const VChannel* other = c->GetSrc() == entry   ? c->GetDst()
                                : c->GetDst() == entry ? c->GetSrc()
                                                       : nullptr;
        if (other && other != partner)
            return true;
    }
    return false;
}

void InstallPdoLinking() {
    static VDiagramLinkNetwork sNetwork;
    SetLinkNetwork(&sNetwork);
    gDefaultPdoCobIdAllocator = [](uint16_t nodeId, uint16_t commIndex, uint32_t wanted) {
        return gCnxnMgr.AllocPredefinedCobId(wanted, nodeId, commIndex).GetValue();
    };
}
