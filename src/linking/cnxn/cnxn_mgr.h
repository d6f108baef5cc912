#pragma once
// The connection manager: every PDO link of the network in one sorted list that
// owns them, the identifier table of the recalculation, the PDO marks of the
// nodes' communication objects, and the program-wide instance gCnxnMgr.

#include "base/diag/checkobj.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cobid/cobid_table.h"
#include "base/types/node_id.h"
#include "base/types/pdo_cob_id.h"
#include "base/types/pdo_transmission_type.h"
#include "res/res_ids.h"

#include <array>
#include <map>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class VChannel;
class VChannelOwner;
class VReport;

/// Owned links, kept in VCnxn order.
class VCnxnList {
public:
    /// Inserts in order (after equal ones) and takes ownership.
    void Insert(std::unique_ptr<VCnxn> cnxn);
    /// Removes and deletes the element; false when it is not in the list.
    bool Remove(const VCnxn* cnxn);
    /// Deletes every link.
    void Flush();
    size_t Count() const { return mItems.size(); }
    /// Element i, null outside.
    VCnxn* At(size_t i) const { return i < mItems.size() ? mItems[i].get() : nullptr; }
    /// Sorts again when links changed their order keys (node ids, channels) since insertion.
    void EnsureSorted();
    /// Raised by every change of the list: insertion, removal, flush, a new order.
    uint64_t GetVersion() const { return mVersion; }

private:
    std::vector<std::unique_ptr<VCnxn>> mItems;
    uint64_t mVersion = 0;
};

/// The complete links of every node in list order, made for one run (VCnxnRunScope); it
/// answers only while the list is still the version it was made from.
struct VCnxnNodeIndex {
    uint64_t mVersion = 0;
    std::unordered_map<const VChannelOwner*, std::vector<VCnxn*>> mByNode;
};

/// The manager's data.
struct VCnxnMgrData {
    explicit VCnxnMgrData(VCnxnMgr* owner) : mOwner(owner) {}
    VCnxnList mList;
    VCobIdTable mTable; ///< identifier table with the key counter
    VCnxnMgr* mOwner;
    std::unique_ptr<VCnxnNodeIndex> mNodeIndex; ///< while a VCnxnRunScope lives
    int mScopeDepth = 0;
};

/// All PDO links of a network (or a dialog's working copy) and the identifier table.
class VCnxnMgr : public VCheckObj {
public:
    VCnxnMgr();
    ~VCnxnMgr();
    VCnxnMgr(const VCnxnMgr&) = delete;
    VCnxnMgr& operator=(const VCnxnMgr&) = delete;

    // --- links
    /// Takes the link over and inserts it in order; null is ignored. When a link between the
    /// same two channels (either direction) is stored already, the new object is deleted
    /// (a stored link in the same direction takes over the PDO indexes it lacks). Returns the
    /// stored link, so the caller never continues with a deleted object; null for null.
    VCnxn* Add(VCnxn* cnxn);
    /// Removes and deletes the stored link between the argument's two channels; 1 when one
    /// was removed. The argument is deleted only when it is the stored link.
    int Remove(const VCnxn* cnxn);
    /// The stored link between the argument's channels, either direction; null when none.
    VCnxn* Find(const VCnxn* cnxn) const;
    /// The stored link between two channels, either direction; null when none.
    VCnxn* FindBetween(const VChannel* a, const VChannel* b) const;
    /// The opposite end of the n-th (1-based) complete link of the node at `channel`, the
    /// link into `*out` when given; null when node or channel is null or fewer links exist.
    VChannel* GetPartner(const VChannelOwner* node, const VChannel* channel, int n,
                         VCnxn** out = nullptr) const;
    /// The opposite end of the first link of the node at `channel` whose opposite end is set
    /// and is not `except`. Null arguments are fatal assertions.
    VChannel* FindOtherPartner(const VChannelOwner* node, const VChannel* channel,
                               const VChannel* except) const;
    /// The first link of the channel's node with `channel` at one end whose opposite end is
    /// mapped at `position` by a PDO of the direction (receive when `receiver`) with that
    /// COB-ID on its node; null when none.
    VCnxn* FindCnxnByPartnerPdo(const VChannel* channel, const VPDOCobId& cobId, int position,
                                bool receiver) const;
    /// The number of nodes that hold an opposite end of a complete link at `channel` (nodes
    /// with an id 1..127 by their id, each node without a valid id on its own).
    int CountPartnerNodes(const VChannel* channel) const;
    /// The number of complete links at `channel` whose opposite end lies on a node.
    int CountPartners(const VChannel* channel) const;
    /// Deletes every link.
    void RemoveAll();
    /// Number of links.
    size_t GetCount() const { return mData->mList.Count(); }
    /// The list (for the iterators).
    VCnxnList& GetList() const { return mData->mList; }
    /// The node's complete links from the index of the running VCnxnRunScope, in list order;
    /// null when no run is on or the list changed since the index was made.
    const std::vector<VCnxn*>* IndexedLinksOf(const VChannelOwner* node) const;
    /// A run's index is there and matches the list.
    bool HasCurrentIndex() const;

    // --- PDO marks of the nodes
    /// For every node's PDO communication objects with sub-objects: clears the PDO mark and,
    /// with `mark`, sets it where sub 1 reads as a valid COB-ID.
    void MarkUsedPdos(bool mark);
    /// True when a PDO communication object of any node carries the mark.
    bool HasMarkedPdos() const;
    /// Frees the PDOs of a link: clears the marks of its PDO objects; every link that uses one
    /// of them, and the link itself, loses its PDO indexes.
    void ReleasePdos(VCnxn* cnxn);
    /// Sets bit 31 (not valid) in every valid COB-ID of the node's PDOs, unless its PDO
    /// parameters are locked; read-only entries stay and are reported once (text 6272).
    void DisablePdosOfNode(VChannelOwner* node);

    // --- rebuild
    /// Project edition: replaces every link by the links the nodes' PDOs carry (a transmit
    /// PDO and a receive PDO of another node with the same valid identifier, entry by entry);
    /// inconsistencies go to the report, which is shown at the end when it holds entries.
    /// Mapped objects a node lacks are made after asking (at once in network-variable
    /// segments). The node edition keeps the list as it is.
    void RebuildFromNodes(VReport& report);
    void RebuildFromNodes();

    // --- identifiers (see VCobIdTable)
    VCobIdTable& GetTable() { return mData->mTable; }
    const VCobIdTable& GetTable() const { return mData->mTable; }
    VPDOCobId NewKey(const VPDOTransmissionType& type) { return mData->mTable.NewKey(type); }
    void LoadReservedIds(const std::filesystem::path& projectDir) {
        mData->mTable.LoadReservedIds(projectDir);
    }
    void AllocateCobId(const VChannel* cobIdEntry, const VPDOCobId& key, int priority,
                       const VPDOTransmissionType& type, VReport& report) {
        mData->mTable.AllocateCobId(cobIdEntry, key, priority, type, report);
    }
    void LookupCobId(VPDOCobId& cobId) const { mData->mTable.LookupCobId(cobId); }
    VPDOCobId AllocPredefinedCobId(uint32_t wanted, int nodeId, uint16_t commIndex) {
        return mData->mTable.AllocPredefinedCobId(wanted, nodeId, commIndex);
    }
    /// The project report's chapter of the links: the heading (section, ".", the raised
    /// counter, " ", text 3895), then per node in node-id order the links it produces, each
    /// "producer\n -> partner"; built in the report, which is cleared again.
    std::string FormatReport(int section, int* counter, VReport& report) const;
    /// FormatReport (in the program's report) written into an open file.
    void WriteReport(FILE* file, int section, int* counter) const;
    /// The project report's list of reserved identifiers (see FormatReservedIds).
    void WriteReservedIds(FILE* file, const std::filesystem::path& projectDir, int section,
                          int* counter) const;

private:
    friend class VCnxnRunScope;
    /// Per node id, the complete links at `channel` whose opposite end lies on that node.
    /// The opposite ends of the complete links at a channel, counted per node.
    struct VPartners {
        std::array<int, VNodeId::kMaxValid + 1> byId{}; ///< nodes 1..127 by id
        std::map<const VChannelOwner*, int> withoutId;  ///< nodes without a valid id
    };
    VPartners PartnersPerNode(const VChannel* channel) const;

    std::unique_ptr<VCnxnMgrData> mData;
};

/// Lives for one run that neither adds nor removes links nor changes their ends (a
/// recalculation): the list is put in order once and every node's links are indexed, so
/// that a walk over one node's links costs that node's links only, not the whole list. Should
/// the list change all the same, the walks go over the whole list again. Scopes nest.
class VCnxnRunScope {
public:
    explicit VCnxnRunScope(const VCnxnMgr& mgr);
    ~VCnxnRunScope();
    VCnxnRunScope(const VCnxnRunScope&) = delete;
    VCnxnRunScope& operator=(const VCnxnRunScope&) = delete;

private:
    const VCnxnMgr& mMgr;
};

/// The program's connection manager.
extern VCnxnMgr gCnxnMgr;

/// Walks all links of a manager in list order.
class VCnxnIterator {
public:
    explicit VCnxnIterator(const VCnxnMgr* mgr);
    virtual ~VCnxnIterator() = default;
    /// The current link, advancing; null at the end.
    virtual VCnxn* Next();
    /// Back to the first link.
    void Restart();

protected:
    VCnxn* NextRaw();

private:
    const VCnxnMgr* mMgr;
    size_t mPos = 0;
};

/// The complete links with at least one end on the node.
class VNodeCnxnIterator : public VCnxnIterator {
public:
    VNodeCnxnIterator(const VCnxnMgr* mgr, const VChannelOwner* node);
    VCnxn* Next() override;
    const VChannelOwner* GetNode() const { return mNode; }

private:
    const VCnxnMgr* mMgr;
    const VChannelOwner* mNode;
    const std::vector<VCnxn*>* mIndexed = nullptr; ///< the node's links of a run's index
    size_t mIndexPos = 0;
    std::vector<VCnxn*> mGiven; ///< handed out from the index before the list changed
};

/// The links between two nodes.
class VNodePairIterator : public VNodeCnxnIterator {
public:
    VNodePairIterator(const VCnxnMgr* mgr, const VChannelOwner* first, const VChannelOwner* second)
        : VNodeCnxnIterator(mgr, first), mSecond(second) {}
    /// The next link between the nodes, its ends on the first and the second node stored
    /// (when given); null at the end.
    VCnxn* Next(VChannel** onFirst, VChannel** onSecond);
    VCnxn* Next() override { return Next(nullptr, nullptr); }

private:
    const VChannelOwner* mSecond;
};
