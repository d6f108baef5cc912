#include "linking/nodelink/node_link.h"

#include "base/reports/report.h"
#include "base/seams/link_services.h"
#include "base/seams/node_services.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/commrules/pdo_number.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/modobjects/module_objects.h"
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

uint32_t VNetNodeMapNode::GetMapFacility() const {
    return mNode.MapFac().GetFac();
}

uint32_t VNetNodeMapNode::GetDummyEntry(uint32_t bits) const {
    return mNode.GetDummyEntry(bits);
}

bool VNetNodeMapNode::IsModuleObject(const VIndexSubIndex& key) const {
    return ::IsModuleObject(mNode, key);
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
        const VChannel* other = c->OtherEnd(entry);
        if (other && other != partner)
            return true;
    }
    return false;
}

bool VNetNodeObjects::IsNetVarEntry(VChannelOwner& node, uint16_t pdoIndex, uint32_t mapping) {
    VNetNode* n = node.AsNetNode();
    return n && n->IsNetVarEntry(pdoIndex, mapping);
}

uint32_t VNetNodeObjects::GetMappedDataType(VChannelOwner& node, uint16_t pdoIndex,
                                            uint32_t mapping) {
    VNetNode* n = node.AsNetNode();
    return n ? n->GetMappedDataType(pdoIndex, mapping) : 0;
}

void VNetNodeObjects::InsertObject(VChannelOwner& node, VChannel* object) {
    if (VNetNode* n = node.AsNetNode())
        n->InsertObject(object);
    else
        delete object;
}

void InstallPdoLinking() {
    static VDiagramLinkNetwork sNetwork;
    static VNetNodeObjects sObjects;
    SetLinkNetwork(&sNetwork);
    SetLinkNodeObjects(&sObjects);
    LinkServices().mShowReport = [](VReport& report) { report.Show(false); };
    LinkServices().mConfirmReport = [](VReport& report) { return report.Show(true); };
    LinkServices().mRedrawNetwork = nullptr; // the network window repaints by itself
    SetMapNodeFactory([](VChannelOwner& owner) -> std::unique_ptr<VPdoMapNode> {
        VNetNode* node = owner.AsNetNode();
        if (!node)
            return nullptr;
        return std::make_unique<VNetNodeMapNode>(*node);
    });
    NodeServices().mAllocateDefaultPdoCobId = [](uint16_t nodeId, uint16_t commIndex,
                                                 uint32_t wanted) {
        return gCnxnMgr.AllocPredefinedCobId(wanted, nodeId, commIndex).GetValue();
    };
}
