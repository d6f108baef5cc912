#pragma once
// The predefined connection set between two nodes: every object that a PDO of
// the from node maps gets a counterpart network variable in the to node and a
// link to it, and the first four receive and transmit PDOs of the from node
// take the identifiers of the CANopen predefined connection set (0x200 + id,
// 0x180 + id, ...). It works on the graphic connection dialog's own manager
// and records what it changed in the nodes, so that the dialog's Cancel can
// put it back.
//
//     VPredefinedSetChanges changes;
//     ApplyPredefinedSet(from, to, dialogLinks, gCnxnMgr, options, changes);

#include "model/channel/channel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class VChannel;
class VCnxnMgr;
class VNetNode;

/// The choices of the predefined-set dialog.
struct VPredefinedSetOptions {
    std::string prefix;         ///< put before the name of each new variable
    std::string suffix;         ///< put after it
    bool allPdos = false;       ///< every PDO of the from node, else at most four per direction
    bool markAssigned = true;   ///< the PDOs and links keep their identifiers (PDO mark)
    bool removeUnlinked = true; ///< first remove the to node's network variables without links
    bool fallBack = true;       ///< parameter values where a default value does not read
};

/// What became of the set.
enum class VPredefinedSetResult {
    kApplied,           ///< the set was applied (also when no PDO mapped anything)
    kNoPdoCounts,       ///< the from node's PDO counts cannot be read (text 5311)
    kLinkedToThirdNode, ///< the from node is linked to a node other than the to node (5312)
    kNoNodeId,          ///< the from node has no node id 1..127 (5314)
};

/// What the set changed in the nodes, oldest first.
struct VPredefinedSetChanges {
    /// New network variables of the to node (owned by it).
    std::vector<VChannel*> created;
    /// Objects the to node made to hold new variables (arrays), with it.
    std::vector<std::pair<VNetNode*, VChannel*>> madeParents;
    /// Network variables taken out of the to node, with it (owned here until put back).
    std::vector<std::pair<VNetNode*, std::unique_ptr<VChannel>>> removed;
    /// Entries of the from node whose parameter value was written, with the value before.
    std::vector<std::pair<VChannel*, std::string>> written;
    /// PDO communication objects whose PDO mark changed, with the mark before.
    std::vector<std::pair<VChannel*, bool>> marked;

    /// Puts the nodes back as they were before the changes (newest first) and empties the
    /// record; links to the created variables must be gone already.
    void Undo();
    /// Destroys what was taken out and empties the record.
    void Commit();
    /// Takes an entry out of its node: a variable created here is destroyed at once, any
    /// other is kept here until Undo puts it back or Commit destroys it.
    void TakeOut(VNetNode& node, VChannel* entry);
};

/// The from node's stored prefix, or "N<id>_" when it has none.
std::string DefaultPredefinedPrefix(const VNetNode& from);

/// Applies the set from `from` to `to` into `links` (the dialog's manager); `global` is the
/// program's manager, asked for links that must stay. Only changeable entries of the from
/// node are written, only PDO indexes 0x1400..0x15FF and 0x1800..0x19FF are visited, and a
/// from node without a valid node id changes nothing.
VPredefinedSetResult ApplyPredefinedSet(VNetNode& from, VNetNode& to, VCnxnMgr& links,
                                        const VCnxnMgr& global,
                                        const VPredefinedSetOptions& options,
                                        VPredefinedSetChanges& changes);
