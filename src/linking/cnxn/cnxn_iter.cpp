#include "linking/cnxn/cnxn_mgr.h"

#include "model/channel/channel.h"

#include <algorithm>

VCnxnIterator::VCnxnIterator(const VCnxnMgr* mgr) : mMgr(mgr) {
    Restart();
}

void VCnxnIterator::Restart() {
    mPos = 0;
    // A run's index was made from the list in order, and the list has not changed since.
    if (mMgr && !mMgr->HasCurrentIndex())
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

VNodeCnxnIterator::VNodeCnxnIterator(const VCnxnMgr* mgr, const VChannelOwner* node)
    : VCnxnIterator(mgr), mMgr(mgr), mNode(node) {
    if (mgr && node)
        mIndexed = mgr->IndexedLinksOf(node);
}

VCnxn* VNodeCnxnIterator::Next() {
    if (mIndexed) {
        if (mMgr->HasCurrentIndex())
            return mIndexPos < mIndexed->size() ? (*mIndexed)[mIndexPos++] : nullptr;
        // The list changed during the walk: the rest comes from the list itself, without the
        // links handed out already.
        mGiven.assign(mIndexed->begin(),
                      mIndexed->begin() + static_cast<std::ptrdiff_t>(mIndexPos));
        mIndexed = nullptr;
        Restart();
    }
    while (VCnxn* c = NextRaw()) {
        if (c->IsComplete() && c->GetChannelOnNode(mNode) &&
            (mGiven.empty() || std::find(mGiven.begin(), mGiven.end(), c) == mGiven.end()))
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
