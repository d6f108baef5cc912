#include "linking/cnxn/cnxn_mgr.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/util/hex.h"
#include "linking/cobid/dbt_file.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <set>

VCnxnMgr gCnxnMgr;

namespace {

bool CnxnLess(const std::unique_ptr<VCnxn>& a, const std::unique_ptr<VCnxn>& b) {
    return *a < *b;
}

/// Calls `fn` for every top-level PDO communication object of the node that has sub-objects.
template <class Fn> void ForEachPdoCommObject(const VChannelOwner& node, Fn fn) {
    const VChannelList* list = node.GetObjectList();
    if (!list)
        return;
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        VChannel* ch = list->GetSlot(i);
        if (!ch || !canopen::IsPdoComm(ch->GetIndex()) || !ch->GetElements() ||
            ch->GetElements()->GetCount() == 0)
            continue;
        fn(*ch);
    }
}

bool HasValidCobId(const VChannel* entry) {
    VPDOCobId c;
    return ReadCobIdEntry(entry, c) && c.IsValid();
}

const VChannelOwner* OwnerOf(const VChannel* ch) {
    return ch ? ch->GetOwner() : nullptr;
}

} // namespace

// --- VCnxnList

void VCnxnList::Insert(std::unique_ptr<VCnxn> cnxn) {
    if (!cnxn)
        return;
    EnsureSorted();
    auto pos = std::upper_bound(mItems.begin(), mItems.end(), cnxn, CnxnLess);
    mItems.insert(pos, std::move(cnxn));
    ++mVersion;
}

bool VCnxnList::Remove(const VCnxn* cnxn) {
    for (auto it = mItems.begin(); it != mItems.end(); ++it) {
        if (it->get() == cnxn) {
            mItems.erase(it);
            ++mVersion;
            return true;
        }
    }
    return false;
}

void VCnxnList::Flush() {
    mItems.clear();
    ++mVersion;
}

void VCnxnList::EnsureSorted() {
    if (!std::is_sorted(mItems.begin(), mItems.end(), CnxnLess)) {
        std::stable_sort(mItems.begin(), mItems.end(), CnxnLess);
        ++mVersion;
    }
}

// --- VCnxnRunScope

VCnxnRunScope::VCnxnRunScope(const VCnxnMgr& mgr) : mMgr(mgr) {
    VCnxnMgrData& data = *mgr.mData;
    if (data.mScopeDepth++ > 0 && mgr.HasCurrentIndex())
        return;
    data.mList.EnsureSorted();
    auto index = std::make_unique<VCnxnNodeIndex>();
    for (size_t i = 0; i < data.mList.Count(); ++i) {
        VCnxn* c = data.mList.At(i);
        if (!c->IsComplete())
            continue;
        const VChannelOwner* a = c->GetSrc()->GetOwner();
        const VChannelOwner* b = c->GetDst()->GetOwner();
        if (a)
            index->mByNode[a].push_back(c);
        if (b && b != a)
            index->mByNode[b].push_back(c);
    }
    index->mVersion = data.mList.GetVersion();
    data.mNodeIndex = std::move(index);
}

VCnxnRunScope::~VCnxnRunScope() {
    VCnxnMgrData& data = *mMgr.mData;
    if (--data.mScopeDepth == 0)
        data.mNodeIndex.reset();
}

bool VCnxnMgr::HasCurrentIndex() const {
    return mData->mNodeIndex && mData->mNodeIndex->mVersion == mData->mList.GetVersion();
}

const std::vector<VCnxn*>* VCnxnMgr::IndexedLinksOf(const VChannelOwner* node) const {
    static const std::vector<VCnxn*> kNone;
    if (!HasCurrentIndex())
        return nullptr;
    auto it = mData->mNodeIndex->mByNode.find(node);
    return it == mData->mNodeIndex->mByNode.end() ? &kNone : &it->second;
}

// --- VCnxnMgr

VCnxnMgr::VCnxnMgr() : mData(std::make_unique<VCnxnMgrData>(this)) {}

VCnxnMgr::~VCnxnMgr() = default;

VCnxn* VCnxnMgr::Add(VCnxn* cnxn) {
    if (!cnxn)
        return nullptr;
    std::unique_ptr<VCnxn> owned(cnxn);
    if (VCnxn* stored = Find(cnxn)) {
        if (stored == cnxn) {
            owned.release(); // already ours
            return stored;
        }
        if (stored->GetSrc() == cnxn->GetSrc()) {
            if (stored->GetSenderPdo() == 0)
                stored->SetSenderPdo(cnxn->GetSenderPdo());
            if (stored->GetReceiverPdo() == 0)
                stored->SetReceiverPdo(cnxn->GetReceiverPdo());
        }
        return stored; // the duplicate is deleted with `owned`
    }
    mData->mList.Insert(std::move(owned));
    return cnxn;
}

int VCnxnMgr::Remove(const VCnxn* cnxn) {
    if (!cnxn)
        return 0;
    VCnxn* stored = Find(cnxn);
    if (!stored)
        return 0;
    return mData->mList.Remove(stored) ? 1 : 0;
}

VCnxn* VCnxnMgr::Find(const VCnxn* cnxn) const {
    if (!cnxn)
        return nullptr;
    return FindBetween(cnxn->GetSrc(), cnxn->GetDst());
}

VCnxn* VCnxnMgr::FindBetween(const VChannel* a, const VChannel* b) const {
    const VCnxnList& list = mData->mList;
    for (size_t i = 0; i < list.Count(); ++i) {
        VCnxn* c = list.At(i);
        if (c->Joins(a, b))
            return c;
    }
    return nullptr;
}

VChannel* VCnxnMgr::GetPartner(const VChannelOwner* node, const VChannel* channel, int n,
                               VCnxn** out) const {
    if (!node || !channel)
        return nullptr;
    int seen = 0;
    VNodeCnxnIterator it(this, node);
    while (VCnxn* c = it.Next()) {
        VChannel* partner = c->OtherEnd(channel);
        if (!partner)
            continue;
        if (++seen == n) {
            if (out)
                *out = c;
            return partner;
        }
    }
    return nullptr;
}

VChannel* VCnxnMgr::FindOtherPartner(const VChannelOwner* node, const VChannel* channel,
                                     const VChannel* except) const {
    if (!node)
        FailAssertion("node", __FILE__, __LINE__);
    if (!channel)
        FailAssertion("other", __FILE__, __LINE__);
    if (!except)
        FailAssertion("exCept", __FILE__, __LINE__);
    VNodeCnxnIterator it(this, node);
    while (VCnxn* c = it.Next()) {
        VChannel* partner = c->OtherEnd(channel);
        if (partner && partner != except)
            return partner;
    }
    return nullptr;
}

VCnxn* VCnxnMgr::FindCnxnByPartnerPdo(const VChannel* channel, const VPDOCobId& cobId, int position,
                                      bool receiver) const {
    if (!channel)
        return nullptr;
    VNodeCnxnIterator it(this, channel->GetOwner());
    while (VCnxn* c = it.Next()) {
        VChannel* partner = c->OtherEnd(channel);
        if (partner && IsMappedAtCobId(partner->GetOwner(), partner, cobId, position, receiver))
            return c;
    }
    return nullptr;
}

VCnxnMgr::VPartners VCnxnMgr::PartnersPerNode(const VChannel* channel) const {
    VPartners partners;
    if (!channel)
        return partners;
    const VCnxnList& list = mData->mList;
    for (size_t i = 0; i < list.Count(); ++i) {
        const VCnxn* c = list.At(i);
        if (!c->IsComplete())
            continue;
        const VChannelOwner* owner = OwnerOf(c->OtherEnd(channel));
        if (!owner)
            continue;
        if (owner->GetNodeId().IsValid())
            ++partners.byId[owner->GetNodeId().GetId()];
        else
            ++partners.withoutId[owner];
    }
    return partners;
}

int VCnxnMgr::CountPartnerNodes(const VChannel* channel) const {
    const VPartners partners = PartnersPerNode(channel);
    return static_cast<int>(
        std::count_if(partners.byId.begin(), partners.byId.end(), [](int n) { return n > 0; }) +
        partners.withoutId.size());
}

int VCnxnMgr::CountPartners(const VChannel* channel) const {
    const VPartners partners = PartnersPerNode(channel);
    int n = std::accumulate(partners.byId.begin(), partners.byId.end(), 0);
    for (const auto& [owner, links] : partners.withoutId)
        n += links;
    return n;
}

void VCnxnMgr::RemoveAll() {
    mData->mList.Flush();
}

void VCnxnMgr::MarkUsedPdos(bool mark) {
    LinkForEachNode([mark](VChannelOwner& node) {
        ForEachPdoCommObject(node, [mark](VChannel& comm) {
            comm.SetPdoMark(false);
            if (mark && HasValidCobId(comm.FindElementBySubIndex(kPdoCobIdSub)))
                comm.SetPdoMark(true);
        });
    });
}

bool VCnxnMgr::HasMarkedPdos() const {
    bool found = false;
    LinkForEachNode([&found](VChannelOwner& node) {
        ForEachPdoCommObject(node, [&found](VChannel& comm) {
            if (comm.HasPdoMark())
                found = true;
        });
    });
    return found;
}

void VCnxnMgr::ReleasePdos(VCnxn* cnxn) {
    if (!cnxn)
        return;
    // Frees one PDO of a node: its mark, and every other link that uses it.
    auto release = [this, cnxn](const VChannelOwner* node, uint16_t index) {
        if (VChannel* comm = FindNodeObject(node, index))
            comm->SetPdoMark(false);
        VCnxnList& list = mData->mList;
        for (size_t i = 0; i < list.Count(); ++i) {
            VCnxn* other = list.At(i);
            if (other == cnxn)
                continue;
            const bool asSender =
                other->GetSenderPdo() == index && OwnerOf(other->GetSrc()) == node;
            const bool asReceiver =
                other->GetReceiverPdo() == index && OwnerOf(other->GetDst()) == node;
            if (asSender || asReceiver)
                other->ClearPdos();
        }
    };
    if (cnxn->GetSenderPdo() != 0 && cnxn->GetSrc())
        release(OwnerOf(cnxn->GetSrc()), cnxn->GetSenderPdo());
    if (cnxn->GetReceiverPdo() != 0 && cnxn->GetDst())
        release(OwnerOf(cnxn->GetDst()), cnxn->GetReceiverPdo());
    cnxn->ClearPdos();
}

void VCnxnMgr::DisablePdosOfNode(VChannelOwner* node) {
    if (!node || node->IsPdoParamLocked())
        return;
    bool readOnlyLeft = false;
    ForEachPdoCommObject(*node, [&readOnlyLeft](VChannel& comm) {
        VChannel* entry = comm.FindElementBySubIndex(kPdoCobIdSub);
        VPDOCobId c;
        if (!ReadCobIdEntry(entry, c) || !c.IsValid())
            return;
        if (!entry->IsWritable()) {
            readOnlyLeft = true;
            return;
        }
        c.Invalidate();
        entry->GetValue().SetParameterValue(HexPrefixed(c.GetValue()));
    });
    if (readOnlyLeft)
        LinkMessage(0, VResStr(kResReadOnlyCobIds).GetText());
}

void VCnxnMgr::WriteReservedIds(FILE* file, const std::filesystem::path& projectDir, int section,
                                int* counter) const {
    ::WriteReservedIds(file, projectDir, section, counter);
}
