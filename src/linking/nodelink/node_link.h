#pragma once
// PDO linking joined to the device model: a VNetNode as its PDO map sees it,
// the diagram's nodes as the connection manager walks them, the connection
// manager as the channel filter asks it, and the allocation of the COB-IDs of
// new default PDOs.

#include "linking/netaccess/link_network.h"
#include "linking/pdomap/map_node.h"
#include "model/nodeiter/node_iter.h"

class VCnxnMgr;
class VNetNode;

/// A node of the device model behind the PDO map's interface.
class VNetNodeMapNode : public VPdoMapNode {
public:
    explicit VNetNodeMapNode(VNetNode& node) : mNode(node) {}
    VChannelOwner& Owner() override;
    const VChannelOwner& Owner() const override;
    /// The totals of VPDONumber.
    void GetPdoCounts(int& rx, int& tx) const override;
    bool CanAddPdos() const override;
    bool IsCompactPdoBitSet(int n) const override;
    void AddObject(VChannel* object) override;
    void RemoveObject(VChannel* object) override;
    uint32_t GetBitLengthAt(const VIndexSubIndex& key) const override;
    uint32_t GetMapFacility() const override;
    uint32_t GetDummyEntry(uint32_t bits) const override;
    /// Asks the device model whether a supported module lists the key (modular nodes only).
    bool IsModuleObject(const VIndexSubIndex& key) const override;
    /// Trims the dynamic mappings (stored values) and resets guarding and EMCY COB-IDs.
    void AfterPdoWrite() override;
    VNetNode& GetNetNode() const { return mNode; }

private:
    VNetNode& mNode;
};

/// The nodes of the diagram (through the installed node diagram).
class VDiagramLinkNetwork : public VLinkNetwork {
public:
    void ForEachNode(const std::function<void(VChannelOwner& node)>& visit) override;
};

/// The links of a manager as the channel filter asks about them.
class VCnxnLinkQuery : public VLinkQuery {
public:
    explicit VCnxnLinkQuery(const VCnxnMgr& mgr) : mMgr(mgr) {}
    /// True when a complete link joins the entry with an entry other than `partner`.
    bool IsLinkedToOtherThan(const VChannel* entry, const VChannel* partner) const override;

private:
    const VCnxnMgr& mMgr;
};

/// The device model's nodes making the objects their PDOs map.
class VNetNodeObjects : public VLinkNodeObjects {
public:
    bool IsNetVarEntry(VChannelOwner& node, uint16_t pdoIndex, uint32_t mapping) override;
    uint32_t GetMappedDataType(VChannelOwner& node, uint16_t pdoIndex, uint32_t mapping) override;
    /// Inserts into a VNetNode; an owner that is no VNetNode gets nothing (the object is
    /// deleted).
    void InsertObject(VChannelOwner& node, VChannel* object) override;
};

/// Installs the diagram as the linking network, the device model's nodes as the makers of
/// mapped objects, the report dialog as the viewer of linking reports, the device model's
/// nodes as the recalculation's map nodes and the program's connection manager as the
/// allocator of the COB-IDs of new default PDOs. Called once at program start.
void InstallPdoLinking();
