#include "linking/cnxn/cnxn_mgr.h"

#include "model/channel/channel.h"

VCnxnIterator::VCnxnIterator(const VCnxnMgr* mgr) : mMgr(mgr) {
    Restart();
}

void VCnxnIterator::Restart() {
    mPos = 0;
    if (mMgr)
        mMgr->GetList().EnsureSorted();
}

VCnxn* VCnxnIterator::NextRaw() {
    if (!mMgr)
        return nullptr;
    VCnxn* c = mMgr->GetList().At(mPos);
    if (c)
        ++mPos;
    return c;
}

VCnxn* VCnxnIterator::Next() {
    return NextRaw();
}

VCnxn* VNodeCnxnIterator::Next() {
    while (VCnxn* c = NextRaw()) {
        if (c->IsComplete() && c->GetChannelOnNode(mNode))
            return c;
    }
    return nullptr;
}

VCnxn* VNodePairIterator::Next(VChannel** onFirst, VChannel** onSecond) {
    while (VCnxn* c = VNodeCnxnIterator::Next()) {
        VChannel* mine = c->GetChannelOnNode(GetNode());
        VChannel* other = c->GetPartnerOnNode(GetNode());
        if (!mine || !other || other->GetOwner() != mSecond)
            continue;
        if (onFirst)
            *onFirst = mine;
        if (onSecond)
            *onSecond = other;
        return c;
    }
    return nullptr;
}
