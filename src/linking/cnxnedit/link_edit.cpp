#include "linking/cnxnedit/link_edit.h"

#include "include/canopen/object_index.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"

#include <algorithm>

namespace {

/// The links of the manager, taken out of its list first (the callback may change it).
std::vector<VCnxn*> LinksOf(const VCnxnMgr& mgr) {
    std::vector<VCnxn*> links;
    VCnxnIterator it(&mgr);
    while (VCnxn* c = it.Next())
        links.push_back(c);
    return links;
}

bool OnNode(const VChannel* entry, const VChannelOwner* node) {
    return entry && node && entry->GetOwner() == node;
}

bool IsInside(const VChannel* entry, const VChannel* object) {
    if (!entry || !object)
        return false;
    if (entry == object)
        return true;
    return entry->GetOwner() == object->GetOwner() && !object->HasSubIndex() &&
           entry->HasSubIndex() && entry->GetIndex() == object->GetIndex() &&
           object->GetElements() != nullptr;
}

} // namespace

VLinkSnapshot::VLinkSnapshot(VCnxnMgr& mgr) : mMgr(mgr) {
    for (VCnxn* c : LinksOf(mgr))
        mLinks.push_back(*c);
    ForEachNetNode([&](VNetNode* node) {
        ForEachEntry(*node, [&](VChannel* entry) {
            if (canopen::IsPdoComm(entry->GetIndex()) && !entry->HasSubIndex())
                mMarks.emplace_back(entry, entry->HasPdoMark());
        });
    });
}

void VLinkSnapshot::Restore() {
    mMgr.RemoveAll();
    for (const VCnxn& link : mLinks)
        mMgr.Add(new VCnxn(link));
    for (auto& [entry, mark] : mMarks)
        entry->SetPdoMark(mark);
}

void ForEachEntry(const VNetNode& node, const std::function<void(VChannel*)>& f) {
    VChannelListIter it(node.GetObjects(), false, true, false, true);
    while (VChannel* entry = it.Next())
        f(entry);
}

bool TouchesNodes(const VCnxn& link, const VChannelOwner* a, const VChannelOwner* b) {
    return OnNode(link.GetSrc(), a) || OnNode(link.GetSrc(), b) || OnNode(link.GetDst(), a) ||
           OnNode(link.GetDst(), b);
}

void CopyLinksOfNodes(const VCnxnMgr& from, VCnxnMgr& to, const VChannelOwner* a,
                      const VChannelOwner* b) {
    for (VCnxn* c : LinksOf(from))
        if (TouchesNodes(*c, a, b))
            to.Add(new VCnxn(*c));
}

void RemoveLinksOfNodes(VCnxnMgr& mgr, const VChannelOwner* a, const VChannelOwner* b) {
    for (VCnxn* c : LinksOf(mgr))
        if (TouchesNodes(*c, a, b))
            mgr.Remove(c);
}

void RemoveLinksOfEntry(VCnxnMgr& mgr, const VChannel* entry) {
    for (VCnxn* c : LinksOf(mgr))
        if (IsInside(c->GetSrc(), entry) || IsInside(c->GetDst(), entry))
            mgr.Remove(c);
}

VChannel* ConsumerOf(const VCnxn& link) {
    VChannel* a = link.GetSrc();
    VChannel* b = link.GetDst();
    if (!a || !b)
        return nullptr;
    const bool aSends = VChannel::IsSender(a, b);
    const bool bSends = VChannel::IsSender(b, a);
    if (bSends && !aSends)
        return a;
    return b;
}

VChannel* FindEntryWithSeveralProducers(const VNetNode& node, const VCnxnMgr& mgr) {
    std::vector<VChannel*> consumers;
    VNodeCnxnIterator it(&mgr, &node);
    while (VCnxn* c = it.Next()) {
        VChannel* consumer = ConsumerOf(*c);
        if (OnNode(consumer, &node))
            consumers.push_back(consumer);
    }
    VChannel* found = nullptr;
    ForEachEntry(node, [&](VChannel* entry) {
        if (!found && std::count(consumers.begin(), consumers.end(), entry) >= 2)
            found = entry;
    });
    return found;
}

bool MayTakeLink(const VChannel* entry, const VCnxnMgr& mgr) {
    if (!entry)
        return false;
    if (VChannel::IsSender(entry, nullptr))
        return true;
    for (VCnxn* c : LinksOf(mgr))
        if ((c->GetSrc() == entry || c->GetDst() == entry) && ConsumerOf(*c) == entry)
            return false;
    return true;
}
