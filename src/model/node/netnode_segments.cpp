// The node's network-variable segment table as its entries see it.

#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"

VNetVarDescription& VNetNode::GetNetVarDescription() {
    if (!mNetVars)
        mNetVars = std::make_shared<VNetVarDescription>();
    return *mNetVars;
}

int VNetNode::GetDynamicSegmentCount() const {
    return mNetVars ? mNetVars->GetCount() : 0;
}

VDynChannelSegment VNetNode::GetDynamicSegment(int i) const {
    return mNetVars ? mNetVars->Get(i) : VDynChannelSegment{};
}

uint16_t VNetNode::GetLowestSegmentIndex() const {
    return mNetVars ? mNetVars->GetLowestSegmentIndex() : VNetVarDescription::kDefaultLowestIndex;
}

bool VNetNode::SegmentsOverlap() const {
    return mNetVars && mNetVars->SegmentsOverlap();
}

int VNetNode::ReadDynamicChannels(VMemIniFile* file) {
    VNetVarDescription& d = GetNetVarDescription();
    const int n = d.Read(file);
    if (n == 0)
        d.InstallDefault(HasDeviceProfile(canopen::kProfileIec1131));
    return n;
}
