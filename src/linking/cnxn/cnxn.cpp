#include "linking/cnxn/cnxn.h"

#include "model/channel/channel.h"

#include <functional>

VCnxn::VCnxn(VChannel* sender, VChannel* receiver, const VPDOTransmissionType& type, int priority)
    : mType(type), mSender(sender), mReceiver(receiver) {
    mType.SetPriorityClass(priority & 0xFF);
    Validate();
}

void VCnxn::SetSrc(VChannel* sender) {
    mSender = sender;
    Validate();
}

void VCnxn::SetDst(VChannel* receiver) {
    mReceiver = receiver;
    Validate();
}

void VCnxn::SetChannels(VChannel* sender, VChannel* receiver) {
    mSender = sender;
    mReceiver = receiver;
    Validate();
}

bool VCnxn::CannotConnect() const {
    if (!IsComplete())
        return true;
    return VChannel::CannotConnect(mSender, mReceiver);
}

VChannel* VCnxn::GetChannelOnNode(const VChannelOwner* node) const {
    if (!node)
        return nullptr;
    if (mSender && mSender->GetOwner() == node)
        return mSender;
    if (mReceiver && mReceiver->GetOwner() == node)
        return mReceiver;
    return nullptr;
}

VChannel* VCnxn::GetPartnerOnNode(const VChannelOwner* node) const {
    if (!node)
        return nullptr;
    if (mSender && mSender->GetOwner() == node)
        return mReceiver;
    if (mReceiver && mReceiver->GetOwner() == node)
        return mSender;
    return nullptr;
}

namespace {

uint32_t NodeIdOf(const VChannel* ch) {
    const VChannelOwner* owner = ch->GetOwner();
    return owner ? owner->GetNodeId().GetId() : 0;
}

/// A link seen by the order: low end first.
struct OrderedEnds {
    const VChannel* low;
    const VChannel* high;
    uint32_t lowId;
    uint32_t highId;
};

OrderedEnds Ends(const VCnxn& c) {
    const VChannel* s = c.GetSrc();
    const VChannel* r = c.GetDst();
    const uint32_t sid = NodeIdOf(s);
    const uint32_t rid = NodeIdOf(r);
    if (rid < sid)
        return {r, s, rid, sid};
    return {s, r, sid, rid};
}

bool PtrLess(const void* a, const void* b) {
    return std::less<const void*>()(a, b);
}

} // namespace

bool operator<(const VCnxn& a, const VCnxn& b) {
    const bool ca = a.IsComplete();
    const bool cb = b.IsComplete();
    if (!ca || !cb) {
        // Incomplete links come first, among themselves in the order of their channels.
        if (ca != cb)
            return !ca;
        if (a.GetSrc() != b.GetSrc())
            return PtrLess(a.GetSrc(), b.GetSrc());
        return PtrLess(a.GetDst(), b.GetDst());
    }
    const OrderedEnds ea = Ends(a);
    const OrderedEnds eb = Ends(b);
    if (ea.lowId != eb.lowId)
        return ea.lowId < eb.lowId;
    if (ea.highId != eb.highId)
        return ea.highId < eb.highId;
    const VIndexSubIndex& la = ea.low->GetIndexSubIndex();
    const VIndexSubIndex& lb = eb.low->GetIndexSubIndex();
    if (la < lb || lb < la)
        return la < lb;
    const VIndexSubIndex& ha = ea.high->GetIndexSubIndex();
    const VIndexSubIndex& hb = eb.high->GetIndexSubIndex();
    if (ha < hb || hb < ha)
        return ha < hb;
    if (ea.low != eb.low)
        return PtrLess(ea.low, eb.low);
    return PtrLess(ea.high, eb.high);
}
