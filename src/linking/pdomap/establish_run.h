#pragma once
// One run of link establishing on a node's PDO map (VMapStruct::EstablishLinks):
// the procedure that places one link, its steps and the report pieces they
// share. The steps live in establish_*.cpp by what they do: new PDOs for a
// link, attaching to a transmit PDO that maps the sender already, appending to
// a PDO in use. Only the PDO map uses it.
//
// Every link the map's node produces goes into a transmit PDO T of this map and
// a receive PDO R of the receiver's map under one key, with sender and receiver
// at the same bit offset. A node with fixed mapping gives its own PDOs; the
// steps differ for it only in small rules.

#include "linking/pdomap/map_struct.h"
#include "res/res_ids.h"

#include <cstdint>
#include <string>

class VChannel;
class VChannelOwner;
class VCnxn;
class VCnxnMgr;
class VReport;

/// The entries that a placing writes into T and R side by side, position by position.
class VPdoPairFill {
public:
    VPdoPairFill(VPDOMapping& transmit, VPDOMapping& receive)
        : mTransmit(transmit), mReceive(receive) {}
    /// Whether one more entry pair of `bits` fits: 64 bits and 64 entries at most.
    bool Fits(uint32_t bits) const {
        return mBits + bits <= kMaxPdoBits && mCount < kMaxPdoMapEntries;
    }
    /// The next position: T's entry and R's entry, the pair `bits` long (0: not counted, the
    /// receiver's fixed mapping deciding what fits).
    void Add(uint32_t transmitEntry, uint32_t receiveEntry, uint32_t bits);
    /// Both mappings take the number of positions filled.
    void Finish();

private:
    VPDOMapping& mTransmit;
    VPDOMapping& mReceive;
    uint32_t mCount = 0;
    uint32_t mBits = 0;
};

/// One establishing call on a map.
class VEstablishRun {
public:
    explicit VEstablishRun(VMapStruct& map);

    /// Places a link that this map's node produces (the sender on this node); false when it
    /// is refused, which the report then tells.
    bool Establish(VCnxn& link, VChannel* sender, VChannel* receiver);

private:
    /// One link under way: its ends and the PDOs found for it so far.
    struct Placing {
        VCnxn& link;
        VChannel* sender;
        VChannel* receiver;
        VMapStruct* rx = nullptr; ///< the receiver's map
        VMapPdo t = VMapPdo();    ///< the transmit PDO of this map
        VMapPdo r = VMapPdo();    ///< the receive PDO of the receiver's map
    };
    /// Writes the entries of T and R; false when the link is refused (reported).
    using Fill = bool (VEstablishRun::*)(Placing& placing, VPdoPairFill& fill);

    /// What T holds while R is sought, and what becomes of it when no R can be had.
    enum class TransmitWithoutReceive {
        Freed,      ///< empty; free again without R (no key)
        KeptEmpty,  ///< empty; keeps its key without R
        KeptSender, ///< the sender alone; keeps it and its key without R (T goes to other nodes)
    };

    /// How a link goes into a new T and a new R; the kinds differ only in these rules.
    struct NewPdoRules {
        /// The search for T (object and type are the link's).
        VPdoSearch transmit = VPdoSearch();
        /// T must be a PDO whose mapping maps the sender at an entry, not a free one.
        bool transmitAtEntry = false;
        /// The search for R takes of the node's own PDOs only those mapping one entry.
        bool receiveSingleEntry = false;
        /// A receiver that a receive PDO of its map maps already refuses the link.
        bool refuseMappedReceiver = true;
        /// What T holds while R is sought.
        TransmitWithoutReceive withoutReceive = TransmitWithoutReceive::Freed;
        /// Without T or R the link is appended to a PDO in use when it can be.
        bool appendWithoutPdo = true;
        /// The report without T names the receiver (else the sender).
        bool nameReceiverWithoutTransmit = false;
        /// The mapping entries of T and R.
        Fill fill = nullptr;
    };
    /// A configurable sender whose receivers all lie on one node.
    static const NewPdoRules kOneReceiverNode;
    /// A configurable sender with receivers on several nodes.
    static const NewPdoRules kSeveralReceiverNodes;
    /// A sender on a node of fixed mapping.
    static const NewPdoRules kFixedTransmitPdo;

    // --- new PDOs for a link (establish_new_pdos.cpp)
    /// Places the link into a new T of this map and a new R of the receiver's map.
    bool PlaceInNewPdos(VCnxn& link, VChannel* sender, VChannel* receiver,
                        const NewPdoRules& rules);
    /// The sender with the receiver first, then every other unplaced link between the two
    /// nodes of a fitting type, as long as the PDOs take them.
    bool FillWithLinksBetweenNodes(Placing& placing, VPdoPairFill& fill);
    /// The sender with the receiver alone.
    bool FillSenderAlone(Placing& placing, VPdoPairFill& fill);
    /// The entries of the sender node's fixed transmit mapping, each with its partner on the
    /// receiver's node (or a dummy entry).
    bool FillFromFixedTransmitMapping(Placing& placing, VPdoPairFill& fill);
    /// Places a link of a configurable sender to a receiver node of fixed mapping: T of this
    /// map takes the partners of the receiver node's fixed receive mapping.
    bool PlaceForFixedReceiver(VCnxn& link, VChannel* sender, VChannel* receiver);
    /// The receiver node's fixed receive mapping `mapIndex` of n entries into T and R.
    void FillFromFixedReceiveMapping(Placing& placing, VPdoPairFill& fill, uint16_t mapIndex,
                                     uint32_t n);
    /// No PDO for the link: appended to a PDO in use when allowed, else reported.
    bool NoPdoLeft(VCnxn& link, VChannel* sender, VChannel* receiver, const VChannel* named,
                   bool append);

    // --- attaching to a transmit PDO that maps the sender (establish_attach.cpp)
    /// Attaches the link to T, the transmit PDO of this map that maps the sender: the
    /// receiver's map either maps the receiver at the sender's position under T's key already,
    /// or gets a receive PDO for it.
    bool AttachToTransmitPdo(VCnxn& link, VChannel* sender, VChannel* receiver,
                             const VIndexSubIndex& t);
    /// A receive PDO P for T: one that maps the receiver already, a copy of T's mapping with
    /// the receiver node's partners, or the receiver node's fixed receive PDO.
    bool AttachNewReceivePdo(VCnxn& link, VChannel* sender, VChannel* receiver);
    /// P takes T's entries with the partners on the receiver's node (dummies where there are
    /// none); true when this link's receiver was placed.
    bool CopyTransmitMapping(Placing& placing);
    /// P is the receiver node's fixed receive PDO: its entries must be the partners of T's.
    bool AttachFixedReceivePdo(Placing& placing);

    // --- appending to a PDO in use (establish_append.cpp)
    /// Places the link by appending the sender to a transmit PDO already in use; tried only
    /// while the report has no entries, which it leaves as they were when it fails.
    bool AppendToExistingPdo(VCnxn& link, VChannel* sender, VChannel* receiver);
    /// Fits the receiver into a receive PDO of its map that carries the key of transmit PDO t
    /// (a free receive PDO with `allowNew`), at the sender's bit offset in t; only checks
    /// unless `apply`.
    bool FitReceiver(const VIndexSubIndex& t, const VChannel* sender, VChannel* receiver,
                     VMapStruct& rx, bool allowNew, bool apply);

    // --- helpers
    /// Bits of a channel's data type (0 for none).
    static uint32_t Bits(const VChannel* ch);
    /// The mapping entry of an object: its index, sub-index and bit length.
    static uint32_t MappingValueOf(const VChannel* ch);
    /// The entry maps the channel (same index and sub-index).
    static bool MapsChannel(const VIndexSubIndex& entry, const VChannel* ch);
    /// The two transmission types may share a PDO (event types only, equal timers).
    static bool TypesFit(const VPDOTransmissionType& a, const VPDOTransmissionType& b);
    /// The map of the channel's node, or null.
    VMapStruct* MapOf(const VChannel* ch) const;
    /// The mapping facility of the channel's node (1 for a node without map).
    uint32_t Facility(const VChannel* ch) const;
    /// The link records the PDOs that carry it (their communication objects).
    static void StorePdos(VCnxn& link, uint16_t txMap, uint16_t rxMap);

    // --- report pieces
    /// An internal error at a line of the source.
    void Internal(const char* file, int line);
    /// The channel (when given) and the text, counted.
    void ChannelText(const VChannel* ch, int res);
    /// The node line, the text (counted) and the tail.
    void NodeText(const VChannelOwner* node, int res, const std::string& tail = {});
    /// The link and that no PDO takes it, naming a channel.
    void LinkEntry(const VChannel* sender, const VChannel* receiver, const VChannel* named);
    /// The text (counted) and the link.
    void LinkText(const VChannel* sender, const VChannel* receiver, int res);
    /// The text of three pieces (the first counted) around the receiver and the sender.
    void ReceiverSenderText(const VChannel* receiver, const VChannel* sender, int res1, int res2,
                            int res3);
    /// The bit lengths of two linked channels when they differ.
    void LengthCheck(const VChannel* a, const VChannel* b);
    /// The transmission type of a link `l` placed along with `link` when it does not fit.
    void TypeCheck(const VCnxn* l, const VCnxn& link, const VChannel* receiver,
                   const VChannel* partner);
    /// A node's fixed mapping object that maps more than 64 entries.
    void TooManyEntries(uint16_t mapIndex, uint32_t n);
    /// The receiver's node has no usable mapping object: the receiver is mapped alone.
    void NoMappingObject(const VChannelOwner* node, const VChannel* receiver, int counted);
    /// The channel becomes the mapping's one entry.
    static void MapAlone(VPDOMapping& mapping, const VChannel* ch);

    VMapStruct& mMap;
    VCnxnMgr& mMgr;
    VReport& mRep;
    int mAttachNesting = 0; ///< nesting of the attach step (one level of re-entry)
};
