// Node iteration over the diagram and filtered walks over a node's objects.

#include "model/nodeiter/node_iter.h"

#include "base/gconfig/global_configuration.h"
#include "base/diag/assertion.h"
#include "base/seams/node_diagram.h"
#include "model/channel/channel.h"
#include "model/channel/channel_env.h"

#include <list>

namespace {

constexpr int32_t kModeReceiversOnly = 0;
constexpr int32_t kModeFreeReceivers = 1;
constexpr int32_t kModeAll = 2;
constexpr uint16_t kHighestListedId = VNodeId::kMaxValid;

using canopen::AccessType;

bool IsProducerAccess(AccessType a) {
    return a == AccessType::ReadOnly || a == AccessType::Const || a == AccessType::ReadWriteRead;
}
bool IsConsumerAccess(AccessType a) {
    return a == AccessType::ReadWrite || a == AccessType::WriteOnly ||
           a == AccessType::ReadWriteWrite;
}

/// Reports an unknown filter value once per value, so a damaged project file neither ends
/// the program nor floods the user with messages.
void ReportUnknownFilterValue(const char* key, int32_t value, int32_t& lastReported) {
    if (lastReported == value)
        return;
    lastReported = value;
    ChannelShowMessage(std::string("Unknown filter setting ") + key + "=" + std::to_string(value) +
                       "; the default is used.");
}

} // namespace

void ForEachNodeOwner(const std::function<void(VChannelOwner*)>& f) {
    if (!f)
        return;
    VisitDiagramNodes(f);
}

void ForEachNetNode(const std::function<void(VNetNode*)>& f) {
    if (!f)
        return;
    ForEachNodeOwner([&](VChannelOwner* owner) {
        if (owner != nullptr)
            f(owner->AsNetNode());
    });
}

int CountNetNodes() {
    int n = 0;
    ForEachNodeOwner([&](VChannelOwner*) { ++n; });
    return n;
}

// --- VNodeIdIterator

struct VNodeIdIterator::VNodeIdIterPrivate {
    std::list<VChannelOwner*> mNodes;
    std::list<VChannelOwner*>::iterator mPos;
};

VNodeIdIterator::VNodeIdIterator() : mPrivate(std::make_unique<VNodeIdIterPrivate>()) {
    // One walk of the diagram, then a stable order by id: the same list as adding, for
    // each id from 127 down, every node of that id at the front.
    std::vector<VChannelOwner*> all;
    ForEachNodeOwner([&](VChannelOwner* n) {
        if (n != nullptr && n->GetNodeId().GetId() <= kHighestListedId)
            all.push_back(n);
    });
    for (int id = kHighestListedId; id >= 0; --id)
        for (VChannelOwner* n : all)
            if (n->GetNodeId().GetId() == id)
                mPrivate->mNodes.push_front(n);
    mPrivate->mPos = mPrivate->mNodes.begin();
}

VNodeIdIterator::~VNodeIdIterator() = default;

VChannelOwner* VNodeIdIterator::NextOwner() {
    if (mPrivate->mPos == mPrivate->mNodes.end())
        return nullptr;
    return *mPrivate->mPos++;
}

VNetNode* VNodeIdIterator::Next() {
    VChannelOwner* n = NextOwner();
    return n ? n->AsNetNode() : nullptr;
}

void VNodeIdIterator::Restart() {
    mPrivate->mPos = mPrivate->mNodes.begin();
}

// --- filter settings

int32_t EffectiveFilterMode() {
    static int32_t sReported = -1;
    const int32_t mode = gGlobalConfiguration->GetFilterMode();
    if (mode == kModeReceiversOnly || mode == kModeFreeReceivers || mode == kModeAll)
        return mode;
    ReportUnknownFilterValue("Mode", mode, sReported);
    return VFilterOptions::kDefaultMode;
}

int32_t EffectiveFilterSpace() {
    static int32_t sReported = -1;
    const int32_t space = gGlobalConfiguration->GetNodeFilterKind();
    if (space == VFilterOptions::kSpaceNone || space == VFilterOptions::kSpaceGroup ||
        space == VFilterOptions::kSpaceNode)
        return space;
    ReportUnknownFilterValue("Space", space, sReported);
    return VFilterOptions::kSpaceNone;
}

// --- VNodeChIter

VNodeChIter::VNodeChIter(VChannelOwner* node)
    : mMode(EffectiveFilterMode()),
      mIter(node ? const_cast<VChannelList*>(node->GetObjectList()) : nullptr,
            {.limit = true, .recurse = true, .onlyMappable = true, .withParents = true}) {}

VChannel* VNodeChIter::Next() {
    while (VChannel* c = mIter.Next())
        if (Accept(c))
            return c;
    return nullptr;
}

bool VNodeChIter::Accept(const VChannel* entry) const {
    if (entry == nullptr)
        return false;
    if (mMode == kModeReceiversOnly)
        return entry->HasAccessType(AccessType::WriteOnly) ||
               entry->HasAccessType(AccessType::ReadWriteWrite);
    return true;
}

// --- VNodeDstChIter

VNodeDstChIter::VNodeDstChIter(VChannelOwner* node, const VChannel* partner,
                               const VLinkQuery* links)
    : VNodeChIter(node), mPartner(partner), mLinks(links) {}

bool VNodeDstChIter::Accept(const VChannel* entry) const {
    if (entry == nullptr || !VChannel::CanConnect(entry, mPartner))
        return false;
    const AccessType access = entry->GetAccess();
    switch (mMode) {
    case kModeReceiversOnly:
        return IsProducerAccess(access);
    case kModeFreeReceivers:
        if (IsProducerAccess(access))
            return true;
        if (IsConsumerAccess(access))
            return mLinks == nullptr || !mLinks->IsLinkedToOtherThan(entry, mPartner);
        vFail();
        return false;
    default:
        return true;
    }
}

// --- node filter

bool IsNodeInFilter(const VDisplayableObject* box, const VChannel* partner,
                    const VLinkQuery* links) {
    if (box == nullptr)
        return false;
    VChannelOwner* node = DiagramNodeOfBox(box);
    if (node == nullptr)
        return false;
    const int32_t id = gGlobalConfiguration->GetNodeFilterValue();
    switch (EffectiveFilterSpace()) {
    case VFilterOptions::kSpaceGroup:
        if (!IsDiagramBoxInGroup(box, id))
            return false;
        break;
    case VFilterOptions::kSpaceNode:
        if (node->GetNodeId().GetId() != id)
            return false;
        break;
    default:
        break;
    }
    if (partner == nullptr)
        return true;
    VNodeDstChIter it(node, partner, links);
    const bool checkLinks = EffectiveFilterMode() != kModeAll;
    while (VChannel* c = it.Next()) {
        if (!checkLinks || links == nullptr || !links->IsLinkedToOtherThan(c, partner))
            return true;
    }
    return false;
}
