#pragma once
// What the connection dialogs do to the links of a manager, free of the
// toolkit: a snapshot of the links and of the nodes' PDO marks that a cancelled
// dialog puts back, the links of two nodes copied into a dialog's own manager
// and back, and the OK checks (links that cannot be made, receivers fed by more
// than one producer).
//
//     VLinkSnapshot before(gCnxnMgr);      // the dialog edits gCnxnMgr at once
//     if (dialog.ShowModal() != ui::kIdOk)
//         before.Restore();

#include "linking/cnxn/cnxn.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VChannel;
class VChannelOwner;
class VCnxnMgr;
class VNetNode;

/// The links of a manager and the PDO marks of the network's nodes at one moment.
class VLinkSnapshot {
public:
    explicit VLinkSnapshot(VCnxnMgr& mgr);
    /// The manager holds exactly the links of the moment again (copies, with their types and
    /// PDO indexes), and every PDO communication object has its mark of that moment.
    void Restore();

private:
    VCnxnMgr& mMgr;
    std::vector<VCnxn> mLinks;
    std::vector<std::pair<VChannel*, bool>> mMarks;
};

/// Calls f for every entry of the node, sub-objects included, in dictionary order.
void ForEachEntry(const VNetNode& node, const std::function<void(VChannel*)>& f);

/// True when the link has an end on one of the two nodes.
bool TouchesNodes(const VCnxn& link, const VChannelOwner* a, const VChannelOwner* b);
/// Adds to `to` a copy of every link of `from` with an end on `a` or `b`.
void CopyLinksOfNodes(const VCnxnMgr& from, VCnxnMgr& to, const VChannelOwner* a,
                      const VChannelOwner* b);
/// Removes from the manager every link with an end on `a` or `b`.
void RemoveLinksOfNodes(VCnxnMgr& mgr, const VChannelOwner* a, const VChannelOwner* b);
/// Removes from the manager every link with an end at the entry or at one of its
/// sub-objects.
void RemoveLinksOfEntry(VCnxnMgr& mgr, const VChannel* entry);

/// The consuming end of a complete link: the end that does not produce the value towards
/// the other (the receiver when both or neither could).
VChannel* ConsumerOf(const VCnxn& link);
/// The first entry of the node that consumes two or more links of the manager; null when
/// none. A producer feeding several consumers, a read-write producer among them, is no
/// such entry.
VChannel* FindEntryWithSeveralProducers(const VNetNode& node, const VCnxnMgr& mgr);
/// True when the entry may take a new link as its consumer: it produces towards the
/// partner, or it consumes no link yet.
bool MayTakeLink(const VChannel* entry, const VCnxnMgr& mgr);
