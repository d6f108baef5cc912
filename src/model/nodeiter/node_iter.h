#pragma once
// Ways to reach the network's nodes, which live in the node boxes of the
// diagram (reached through NodeDiagramServices(), base/seams/node_diagram.h): in
// diagram order, counted, or in node-id order; and the filtered walks over a
// node's objects that the PDO link dialogs offer, driven by the channel and node
// filter of the global configuration.

#include "model/channel/chlist.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class VChannel;
class VChannelOwner;
class VDisplayableObject;
class VNetNode;

/// What the channel filter needs of the connection manager.
class VLinkQuery {
public:
    virtual ~VLinkQuery() = default;
    /// True when the entry is linked to some entry other than `partner`.
    virtual bool IsLinkedToOtherThan(const VChannel* entry, const VChannel* partner) const = 0;
};

/// Calls f for the node of every node box, in diagram order; nothing for an empty f.
void ForEachNetNode(const std::function<void(VNetNode*)>& f);
/// The same with the nodes as entry owners.
void ForEachNodeOwner(const std::function<void(VChannelOwner*)>& f);
/// The number of node boxes (with or without node id).
int CountNetNodes();

/// The nodes with ids 0..127 in ascending id order (equal ids in reverse diagram order).
class VNodeIdIterator {
public:
    VNodeIdIterator();
    ~VNodeIdIterator();
    VNodeIdIterator(const VNodeIdIterator&) = delete;
    VNodeIdIterator& operator=(const VNodeIdIterator&) = delete;
    /// The next node, null at the end.
    VNetNode* Next();
    /// The next node as entry owner, null at the end.
    VChannelOwner* NextOwner();
    /// Back to the first node of the same list.
    void Restart();

private:
    struct VNodeIdIterPrivate;
    std::unique_ptr<VNodeIdIterPrivate> mPrivate;
};

/// The channel filter mode in force; an unknown value read from a project file counts as
/// the default mode (1) and is reported once.
int32_t EffectiveFilterMode();
/// The node filter kind in force; an unknown value counts as "none" and is reported once.
int32_t EffectiveFilterSpace();

/// A node's mappable entries (into sub-objects, parents included) that the channel filter
/// offers as receivers.
class VNodeChIter {
public:
    explicit VNodeChIter(VChannelOwner* node);
    virtual ~VNodeChIter() = default;
    VNodeChIter(const VNodeChIter&) = delete;
    VNodeChIter& operator=(const VNodeChIter&) = delete;
    /// The next accepted entry, null at the end.
    VChannel* Next();
    /// Mode 0: receiving entries only (wo, rww); modes 1 and 2: every entry.
    virtual bool Accept(const VChannel* entry) const;

protected:
    int32_t mMode;

private:
    VChannelListIter mIter;
};

/// A node's entries that can be linked with a partner entry.
class VNodeDstChIter : public VNodeChIter {
public:
    VNodeDstChIter(VChannelOwner* node, const VChannel* partner, const VLinkQuery* links);
    /// Mode 0: producers (ro, const, rwr) that can connect to the partner; mode 1: those,
    /// and consumers (rw, wo, rww) that can connect and are linked to nothing but the
    /// partner; mode 2: every entry that can connect.
    bool Accept(const VChannel* entry) const override;

private:
    const VChannel* mPartner;
    const VLinkQuery* mLinks;
};

/// Whether a node box passes the node filter and, with a partner, has an entry that can
/// be linked with it. A display object that is not a node box gives false.
bool IsNodeInFilter(const VDisplayableObject* box, const VChannel* partner,
                    const VLinkQuery* links);
