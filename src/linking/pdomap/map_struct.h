#pragma once
// The PDO map of one node during a recalculation: the communication parameters
// of its 512 receive and 512 transmit PDOs, their mappings and the node's PDO
// counts; the searches that link establishing uses, the identifier steps, and
// the write-back into the objects 0x1400..0x1BFF.

#include "base/diag/checkobj.h"
#include "linking/pdomap/map_node.h"
#include "linking/pdomap/pdo_mapping.h"
#include "base/types/index_sub_index.h"
#include "base/types/pdo_cob_id.h"
#include "base/types/pdo_transmission_type.h"
#include "include/canopen/object_index.h"
#include "res/res_ids.h"

#include <array>
#include <functional>
#include <string>

class VChannel;
class VChannelOwner;
class VCnxnMgr;
class VReport;

class VMapStruct;
class VCnxn;
/// Finds the map of a node during a recalculation (null when the node has none).
using VMapOfNode = std::function<VMapStruct*(const VChannelOwner* node)>;

/// What a search for a PDO that maps an object looks for.
struct VPdoSearch {
    VIndexSubIndex object = VIndexSubIndex(); ///< the object the PDO is to map
    bool transmit = false;                    ///< a transmit PDO, else a receive PDO
    /// The PDO must be able to take this transmission type.
    VPDOTransmissionType type = VPDOTransmissionType();
    /// The counts of the node's mapping objects are taken from their defaults when the stored
    /// ones give nothing.
    bool defaultCounts = false;
    /// A PDO that the node's own mapping objects map counts only when it maps this one entry.
    bool singleEntryOnly = false;
    /// The PDOs this map holds already are not looked at.
    bool skipMap = false;
};

/// A PDO of the map as a search gives it: the key (the mapping index, with the entry
/// position + 1 when the PDO maps the object), its COB-ID and its mapping in the map.
struct VMapPdo {
    VIndexSubIndex key;
    VPDOCobId* cobId = nullptr;
    VPDOMapping* mapping = nullptr; ///< null from FindFreePdo
    /// True when the map held the PDO with the object already.
    bool alreadyMapped = false;
    /// Key, COB-ID and mapping are there.
    bool IsUsable() const { return cobId && mapping && key.IsValid(); }
};

/// One node's PDO map.
class VMapStruct : public VCheckObj {
public:
    /// Fresh (not valid) communication parameters, no mappings, no counts. The manager
    /// hands out keys and reserves identifiers; findings go to the report (default: the
    /// program's connection manager and report).
    explicit VMapStruct(VPdoMapNode* node, VCnxnMgr* mgr = nullptr, VReport* report = nullptr);

    /// Reads the PDO counts and marks the mappings whose mapping object has a changeable
    /// sub 0 as defined (entries are not read).
    void ReadFromNode();

    // --- parts
    VPdoMapNode* GetNode() const { return mNode; }
    VChannelOwner& Owner() const { return mNode->Owner(); }
    VPDOCommPar& RxComPar(int n) { return mRxComPar.at(static_cast<size_t>(n)); }
    VPDOCommPar& TxComPar(int n) { return mTxComPar.at(static_cast<size_t>(n)); }
    VPDOCommPar& ComPar(bool transmit, int n) { return transmit ? TxComPar(n) : RxComPar(n); }
    VPDOMappings& RxMappings() { return mRxMappings; }
    VPDOMappings& TxMappings() { return mTxMappings; }
    VPDOMappings& Mappings(bool transmit) { return transmit ? mTxMappings : mRxMappings; }
    int GetRxPdoCount() const { return mRxCount; }
    int GetTxPdoCount() const { return mTxCount; }

    // --- lookups
    /// The PDO number (0..511) of a communication or mapping index, else -1.
    static int PdoNumberOfIndex(uint16_t index);
    /// True for 0x1800..0x1BFF.
    static bool IsTransmitIndex(uint16_t index);
    /// The mapping of the PDO the index names (made on first use); null for 0 or an index
    /// of no PDO.
    VPDOMapping* GetMapping(uint16_t index);
    /// The communication parameters' COB-ID of the PDO the key's index names, or null.
    VPDOCobId* GetCommParCobId(const VIndexSubIndex& key);
    /// The first entry of this map's defined mappings of the direction that maps the object,
    /// in a PDO that is free or whose type fits `type` (event types only, equal timers):
    /// key (mapping index, entry position + 1); not valid when none.
    VIndexSubIndex FindMappedPdo(const VIndexSubIndex& object, bool transmit,
                                 const VPDOTransmissionType& type);
    /// The entry of the node's own mapping objects of the search's direction that maps the
    /// object and whose PDO may take the search's type (search.defaultCounts counts; the other
    /// flags do not). Not valid when none.
    static VIndexSubIndex FindPdoMappingObject(const VChannelOwner& node, const VPdoSearch& search);
    VIndexSubIndex FindPdoMappingObject(const VPdoSearch& search) const {
        return FindPdoMappingObject(mNode->Owner(), search);
    }
    /// How FindFreePdo leaves the PDO's COB-ID.
    enum class FreePdoKey {
        Keep, ///< as it is (not valid, the PDO being unused)
        New,  ///< a new key of the manager
    };
    /// An unused PDO of the direction: its mapping object key (no sub-index) and its
    /// communication parameters' COB-ID; key not valid and COB-ID null when none (a node
    /// without PDOs of the direction is reported).
    VMapPdo FindFreePdo(bool transmit, const VPDOTransmissionType& type,
                        FreePdoKey key = FreePdoKey::Keep);
    /// The PDO for the search's object: mapped in this map already (alreadyMapped), else
    /// mapped by the node's own objects and not yet in use, else a free one. The result is not
    /// usable when none can be had.
    VMapPdo FindPdoForChannel(const VPdoSearch& search);
    /// Whether the receive mapping holds the receiver at the position where the send mapping
    /// holds the sender; differing lengths at a position are reported. Null channels are
    /// fatal.
    bool CompareMappings(const VPDOMapping& send, const VPDOMapping& receive,
                         const VChannel* sender, const VChannel* receiver);

    // --- writing back
    /// True when the entry may take the value (it is changeable). Otherwise a value that
    /// differs from the present one (other than in case, blanks or number form) is
    /// reported; a different length of a mapping entry and a compatible transmission type
    /// are not counted.
    bool UpdateEntryAllowed(VChannel* entry, const std::string& newValue);
    /// Gives a valid entry without a length the bit length of the mapped object.
    void FillMappingLength(VIndexSubIndex& entry);
    /// Checks the markers of every part made so far.
    bool CheckObjects() const;
    /// Writes the defined PDOs into the node's objects, reserves identifiers for the unused
    /// ones and removes their mapping objects when the node allows it.
    void WriteToNode();

    // --- identifiers (with the manager's identifier table)
    /// Places the keys of this node's PDOs: two passes (first only PDOs with a wanted
    /// identifier), transmit PDOs then receive PDOs, each at the lowest class of its links.
    void AllocateCobIds();
    /// Replaces every key by its identifier; keys left unplaced are reported.
    void ResolveCobIds();

    // --- establishing (the partners' maps come from the resolver)
    /// Places every unassigned link that this node produces into PDOs of this map and of the
    /// receiver's map; refused links stay unassigned and are reported.
    void EstablishLinks();
    /// Warns about the unassigned links of this node whose ends cannot produce to each other.
    void WarnNoRealSender();
    /// Finds the other nodes' maps during a recalculation.
    void SetMapResolver(VMapOfNode mapOf) { mMapOf = std::move(mapOf); }
    VMapStruct* MapOf(const VChannelOwner* node) const;

    VCnxnMgr& Manager() const { return *mMgr; }
    VReport& Report() const { return *mReport; }

private:
    friend class VEstablishRun;
    /// Places the key of PDO n in the identifier table; the first pass only a PDO that asks
    /// for an identifier.
    void AllocateCobIdOfPdo(bool transmit, int n, bool firstPass);
    /// Writes PDO n's communication parameters into the node's communication object (made
    /// when `commObject`, the node's, is null).
    void WriteCommObject(bool transmit, int n, VChannel* commObject);
    /// Writes PDO n's mapping into the node's mapping object (made when `mapObject` is null)
    /// and removes the entries above the count when the node allows it.
    void WriteMapObject(bool transmit, int n, VChannel* mapObject);
    void ReleaseUnusedPdo(bool transmit, int n, VChannel* commObject, VChannel* mapObject);

    VPdoMapNode* mNode;
    VCnxnMgr* mMgr;
    VReport* mReport;
    std::array<VPDOCommPar, canopen::kPdoCountMax> mRxComPar;
    std::array<VPDOCommPar, canopen::kPdoCountMax> mTxComPar;
    VPDOMappings mRxMappings;
    VPDOMappings mTxMappings;
    int mRxCount = 0;
    int mTxCount = 0;
    VMapOfNode mMapOf;
    VCheckObj mEndMark;
};

/// Keeps the identifiers the nodes already use for the links that carry PDO indexes and are
/// not yet placed: each side's map takes the node's mapping entries and COB-ID, and the
/// identifier table keeps the identifier (never a reserved one or another PDO's). A link
/// whose identifier was kept is marked assigned.
void KeepExistingCobIds(VCnxnMgr& mgr, const VMapOfNode& mapOf);
