// Link establishing: every link a node produces is placed into a transmit PDO
// of the sender's map and a receive PDO of the receiver's map under one key,
// with sender and receiver at the same bit position.

#include "base/lang/resstr.h"
#include "model/channel/channel_report.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/pdo_objects.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"

#include <algorithm>
#include <vector>

namespace {

// Resource numbers of the establishing texts.
constexpr int kResFitsNoPdo = 3930;
constexpr int kResTxOfSenderMissing = 3917;
constexpr int kResOtherKey1 = 3918, kResOtherKey2 = 3919, kResOtherKey3 = 3920;
constexpr int kResTypes1 = 3921, kResTypes2 = 3922, kResTypes3 = 3923;
constexpr int kResPosition1 = 3924, kResPosition2 = 3925, kResPosition3 = 3926;
constexpr int kResMappedTwice = 3942;
constexpr int kResBitLengthsDiffer = 3941;
constexpr int kResIncompatibleType = 3935;
constexpr int kResNoPartner = 3934;
constexpr int kResBadEntry = 3933;
constexpr int kResTooManyEntries1 = 3931, kResTooManyEntries2 = 3932;
constexpr int kResRxPdoMissing = 3936;
constexpr int kResRxOtherId1 = 3937, kResRxOtherId2 = 3938;
constexpr int kResNoMappingObject1 = 3939, kResNoMappingObject2 = 3940;
constexpr int kResFixedNoCount = 3943, kResFixedCountDiffers = 3944;
constexpr int kResFixedNoEntry = 3945, kResFixedNoObject = 3946, kResFixedNoDummy = 3947;
constexpr int kResFixedRxNoEntry = 3948, kResFixedRxOther = 3949;
constexpr int kResNoDummy1 = 3950, kResNoDummy2 = 3951;
constexpr int kResTxNotMapped = 3952, kResTxNoCobId = 3953, kResTxNoMapping = 3954;
constexpr int kResNoRxPdo = 3955, kResRxOtherPosition = 3956, kResRxOtherCobId = 3957;
constexpr int kResRxCountDiffers = 3958, kResRxNotAnObject = 3959, kResRxOtherObject = 3960;
constexpr int kResNestedAttach = 3961;
constexpr int kResSecondPartner = 3401;
constexpr int kResAllPartnersMapped = 3402;
constexpr int kResFixedTwice = 3993;

/// Nesting guard of the attach step (one level of re-entry).
int sAttachNesting = 0;

uint32_t Bits(const VChannel* ch) {
    return ch ? GetBitLength(ch->GetDataType()) : 0;
}

/// The mapping entry of an object: its index, sub-index and bit length.
uint32_t MappingValueOf(const VChannel* ch) {
    return MappingValue(ch->GetIndex(), ch->GetSubIndex(), Bits(ch));
}

bool Same(const VIndexSubIndex& e, const VChannel* ch) {
    return ch && e.GetIndex() == ch->GetIndex() && e.GetSubIndex() == ch->GetSubIndex();
}

bool ReadNumber(const VChannel* entry, uint32_t& value) {
    if (!entry)
        return false;
    VIntText n = ReadIntPrefix(entry->GetValue().GetParameterValue());
    if (!n.mFound || !n.Fits32())
        return false;
    value = static_cast<uint32_t>(n.Signed());
    return true;
}

/// FindPdoForChannel with its results in the caller's variables.
bool FindPdoForChannel(VMapStruct& map, VIndexSubIndex* key, VPDOCobId** cobId,
                       VPDOMapping** mapping, const VChannel* channel, bool transmit,
                       bool singleEntryOnly, bool defaultCounts, const VPDOTransmissionType& type,
                       bool skipMap) {
    V_ASSERT_FATAL(channel != nullptr);
    const VMapPdo found = map.FindPdoForChannel({.object = channel->GetIndexSubIndex(),
                                                 .transmit = transmit,
                                                 .type = type,
                                                 .defaultCounts = defaultCounts,
                                                 .singleEntryOnly = singleEntryOnly,
                                                 .skipMap = skipMap});
    *key = found.key;
    *cobId = found.cobId;
    *mapping = found.mapping;
    return found.alreadyMapped;
}

} // namespace

/// One establishing call on a map: report helpers and the procedures.
class VEstablishRun {
public:
    explicit VEstablishRun(VMapStruct& map) : mMap(map), mMgr(*map.mMgr), mRep(*map.mReport) {}

    bool Establish(VCnxn& link, VChannel* sender, VChannel* receiver) {
        if (Facility(sender) == 0)
            return FixedSender(link, sender, receiver);
        return ConfigurableSender(link, sender, receiver);
    }

private:
    // --- report pieces
    void Internal(int line) {
        mRep.AddSourcePosition(__FILE__, line);
        mRep.NewLine();
    }
    void ChannelText(const VChannel* ch, int res) {
        if (ch)
            ReportChannel(mRep, *ch, true);
        mRep.Add(1, VResStr(res));
        mRep.NewLine();
    }
    void NodeText(const VChannelOwner* node, int res, const std::string& tail = {}) {
        ReportNode(mRep, node);
        mRep.Add(1, VResStr(res));
        mRep.Add(0, tail + "\n");
    }
    void LinkEntry(const VChannel* sender, const VChannel* receiver, const VChannel* named) {
        ReportConnection(mRep, *sender, *receiver);
        mRep.Add(0, ":\n\t");
        mRep.Add(1, VResStr(kResFitsNoPdo));
        if (named)
            ReportChannel(mRep, *named, true);
        mRep.NewLine();
    }
    void Link(const VChannel* sender, const VChannel* receiver, int res) {
        mRep.Add(1, VResStr(res));
        ReportConnection(mRep, *sender, *receiver);
        mRep.NewLine();
    }
    void LengthCheck(const VChannel* a, const VChannel* b) {
        if (Bits(a) == Bits(b))
            return;
        mRep.Add(1, VResStr(kResBitLengthsDiffer));
        ReportChannel(mRep, *a, true);
        mRep.Add(0, "\n\t");
        ReportChannel(mRep, *b, true);
        mRep.NewLine();
    }
    void TypeCheck(const VCnxn* l, const VCnxn& link, const VChannel* receiver,
                   const VChannel* partner) {
        if (!l || l->GetTransmissionType().IsCompatible(
                      link.GetTransmissionType(), VPDOTransmissionType::kDirectionEventOnly, true))
            return;
        mRep.Add(1, VResStr(kResIncompatibleType));
        ReportChannel(mRep, *receiver, true);
        mRep.Add(0, ", ");
        ReportChannel(mRep, *partner, true);
        mRep.NewLine();
    }

    // --- helpers
    VMapStruct* MapOf(const VChannel* ch) { return ch ? mMap.MapOf(ch->GetOwner()) : nullptr; }
    uint32_t Facility(const VChannel* ch) {
        VMapStruct* m = MapOf(ch);
        return m ? m->GetNode()->GetMapFacility() : 1;
    }
    static bool Compatible(const VPDOTransmissionType& a, const VPDOTransmissionType& b) {
        return a.IsCompatible(b, VPDOTransmissionType::kDirectionEventOnly, true);
    }
    /// Whether the object is mapped in some receive PDO of the map.
    static bool MappedInReceivePdo(VMapStruct& map, const VChannel* ch) {
        for (int n = 0; n < canopen::kPdoCountMax; ++n)
            if (const VPDOMapping* m = map.RxMappings().Peek(n))
                for (uint32_t i = 0; i < m->GetCount(); ++i)
                    if (Same(m->GetEntry(static_cast<int>(i)), ch))
                        return true;
        return false;
    }
    static void StorePdos(VCnxn& link, uint16_t txMap, uint16_t rxMap) {
        link.SetSenderPdo(CommIndexOfMap(txMap));
        link.SetReceiverPdo(CommIndexOfMap(rxMap));
    }

    // --- FindFixedMappingPartner
    bool FixedMappingPartner(const VChannel* sender, VChannel* receiver, uint32_t& facility,
                             VChannel*& notMappable, const VPDOTransmissionType& type) {
        facility = 1;
        notMappable = nullptr;
        if (Facility(receiver) == 0) {
            facility = 0;
            notMappable = receiver;
            return true;
        }
        VNodeCnxnIterator it(&mMgr, sender->GetOwner());
        while (VCnxn* l = it.Next()) {
            const bool asSender = l->GetSrc() == sender;
            if (!asSender && l->GetDst() != sender)
                continue;
            if (!l->GetTransmissionType().IsCompatible(type, asSender ? 0 : 1, false))
                continue;
            facility = std::max(facility, Facility(asSender ? l->GetDst() : l->GetSrc()));
        }
        return true;
    }

    // --- configurable sender
    bool ConfigurableSender(VCnxn& link, VChannel* sender, VChannel* receiver) {
        V_ASSERT_FATAL(sender && receiver);
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex t = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
        if (t.IsValid() && !mMgr.GetPartner(receiver->GetOwner(), sender, 2)) {
            VPDOCobId* cob = mMap.GetCommParCobId(t);
            if (!cob || !cob->IsValid()) {
                Internal(__LINE__);
                return false;
            }
            return AttachToTransmitPdo(link, sender, receiver, t);
        }
        uint32_t facility = 1;
        VChannel* notMappable = nullptr;
        FixedMappingPartner(sender, receiver, facility, notMappable, type);
        if (facility == 0) {
            V_ASSERT_FATAL(notMappable != nullptr);
            return FixedReceiver(link, sender, notMappable);
        }
        const int receivers = mMgr.CountPartnerNodes(sender);
        if (!(receivers != 0))
            FailAssertion("recCount", __FILE__, __LINE__);
        return receivers < 2 ? SingleReceiverNode(link, sender, receiver)
                             : SeveralReceiverNodes(link, sender, receiver);
    }

    bool SingleReceiverNode(VCnxn& link, VChannel* sender, VChannel* receiver) {
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex tKey;
        VPDOCobId* tCob = nullptr;
        VPDOMapping* tMap = nullptr;
        FindPdoForChannel(mMap, &tKey, &tCob, &tMap, sender, true, false, false, type, true);
        if (!tCob || !tMap || !tKey.IsValid()) {
            if (AppendToExistingPdo(link, sender, receiver))
                return true;
            LinkEntry(sender, receiver, sender);
            return false;
        }
        tMap->Clear();
        *tCob = mMgr.NewKey(type);
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        VIndexSubIndex rKey;
        VPDOCobId* rCob = nullptr;
        VPDOMapping* rMap = nullptr;
        if (FindPdoForChannel(*rx, &rKey, &rCob, &rMap, receiver, false, false, false, type,
                              false)) {
            ChannelText(receiver, kResMappedTwice);
            return false;
        }
        if (!rCob || !rMap || !rKey.IsValid()) {
            *tCob = VPDOCobId(); // the transmit PDO stays free
            if (AppendToExistingPdo(link, sender, receiver))
                return true;
            LinkEntry(sender, receiver, receiver);
            return false;
        }
        rMap->Clear();
        *rCob = *tCob;
        tMap->GetEntry(0).SetMappingValue(MappingValueOf(sender));
        rMap->GetEntry(0).SetMappingValue(MappingValueOf(receiver));
        LengthCheck(sender, receiver);
        uint32_t offset = Bits(sender);
        uint32_t count = 1;
        VNodePairIterator pairs(&mMgr, sender->GetOwner(), receiver->GetOwner());
        VChannel *onSender = nullptr, *onReceiver = nullptr;
        while (VCnxn* l = pairs.Next(&onSender, &onReceiver)) {
            if (l == &link || l->IsAssigned() || onReceiver == receiver ||
                !VChannel::IsSender(onSender, onReceiver) ||
                !Compatible(l->GetTransmissionType(), type))
                continue;
            const uint32_t bits = Bits(onSender);
            if (bits == 0 || offset + bits > kMaxPdoBits || count >= kMaxPdoMapEntries)
                break;
            tMap->GetEntry(static_cast<int>(count)).SetMappingValue(MappingValueOf(onSender));
            rMap->GetEntry(static_cast<int>(count)).SetMappingValue(MappingValueOf(onReceiver));
            LengthCheck(onSender, onReceiver);
            offset += bits;
            ++count;
            l->SetAssigned(true);
            StorePdos(*l, tKey.GetIndex(), rKey.GetIndex());
        }
        V_ASSERT(offset <= 64);
        V_ASSERT(count <= 64);
        tMap->SetCount(count);
        rMap->SetCount(count);
        StorePdos(link, tKey.GetIndex(), rKey.GetIndex());
        return true;
    }

    bool SeveralReceiverNodes(VCnxn& link, VChannel* sender, VChannel* receiver) {
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex tKey;
        VPDOCobId* tCob = nullptr;
        VPDOMapping* tMap = nullptr;
        FindPdoForChannel(mMap, &tKey, &tCob, &tMap, sender, true, true, false, type, true);
        if (!tCob || !tMap || !tKey.IsValid()) {
            if (AppendToExistingPdo(link, sender, receiver))
                return true;
            LinkEntry(sender, receiver, sender);
            return false;
        }
        tMap->SetCount(1);
        tMap->GetEntry(0).SetMappingValue(MappingValueOf(sender));
        *tCob = mMgr.NewKey(type);
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        VIndexSubIndex rKey;
        VPDOCobId* rCob = nullptr;
        VPDOMapping* rMap = nullptr;
        FindPdoForChannel(*rx, &rKey, &rCob, &rMap, receiver, false, true, false, type, false);
        if (!rCob || !rMap || !rKey.IsValid()) {
            if (AppendToExistingPdo(link, sender, receiver))
                return true;
            LinkEntry(sender, receiver, receiver);
            return false;
        }
        rMap->SetCount(1);
        rMap->GetEntry(0).SetMappingValue(MappingValueOf(receiver));
        *rCob = *tCob;
        StorePdos(link, tKey.GetIndex(), rKey.GetIndex());
        return true;
    }

    // --- attach to the transmit PDO T that maps the sender
    bool AttachToTransmitPdo(VCnxn& link, VChannel* sender, VChannel* receiver,
                             const VIndexSubIndex& t) {
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex rKey;
        VPDOCobId* rCob = nullptr;
        VPDOMapping* rMap = nullptr;
        if (!FindPdoForChannel(*rx, &rKey, &rCob, &rMap, receiver, false, false, false, type,
                               false) ||
            !rKey.IsValid())
            return AttachNewReceivePdo(link, sender, receiver);
        VPDOCobId* tCob = mMap.GetCommParCobId(t);
        if (!tCob) {
            mRep.Add(1, VResStr(kResTxOfSenderMissing));
            mRep.NewLine();
            return false;
        }
        if (!rCob)
            FailAssertion("oCob", __FILE__, __LINE__);
        if (!rMap)
            FailAssertion("oMap", __FILE__, __LINE__);
        bool ok = true;
        if (rCob->GetValue() != tCob->GetValue()) {
            mRep.Add(1, VResStr(kResOtherKey1));
            ReportChannel(mRep, *receiver, true);
            mRep.Add(0, VResStr(kResOtherKey2));
            ReportChannel(mRep, *sender, true);
            mRep.Add(0, VResStr(kResOtherKey3));
            mRep.NewLine();
            ok = false;
        }
        if (!Compatible(tCob->GetTransmissionType(), rCob->GetTransmissionType())) {
            mRep.Add(1, VResStr(kResTypes1));
            ReportChannel(mRep, *receiver, true);
            mRep.Add(0, VResStr(kResTypes2));
            ReportChannel(mRep, *sender, true);
            mRep.Add(0, VResStr(kResTypes3));
            mRep.NewLine();
            ok = false;
        }
        VPDOMapping* tMap = mMap.GetMapping(t.GetIndex());
        if (!tMap) {
            mRep.Add(1, VResStr(kResNoMapping));
            mRep.NewLine();
            return false;
        }
        if (!mMap.CompareMappings(*tMap, *rMap, sender, receiver)) {
            mRep.Add(1, VResStr(kResPosition1));
            ReportChannel(mRep, *receiver, true);
            mRep.Add(0, VResStr(kResPosition2));
            ReportChannel(mRep, *sender, true);
            mRep.Add(0, VResStr(kResPosition3));
            mRep.NewLine();
            ok = false;
        }
        if (ok)
            StorePdos(link, t.GetIndex(), rKey.GetIndex());
        return ok;
    }

    bool AttachNewReceivePdo(VCnxn& link, VChannel* sender, VChannel* receiver) {
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex t = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
        if (!t.IsValid()) {
            ChannelText(sender, kResTxNotMapped);
            return false;
        }
        VPDOCobId* tCob = mMap.GetCommParCobId(t);
        if (!tCob) {
            ChannelText(sender, kResTxNoCobId);
            return false;
        }
        if (!tCob->IsValid()) {
            Internal(__LINE__);
            return false;
        }
        VPDOMapping* tMap = mMap.GetMapping(t.GetIndex());
        if (!tMap) {
            mRep.Add(1, VResStr(kResTxNoMapping));
            mRep.NewLine();
            return false;
        }
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        const bool fixedReceiver = rx->GetNode()->GetMapFacility() == 0;
        VIndexSubIndex pKey;
        VPDOCobId* pCob = nullptr;
        VPDOMapping* pMap = nullptr;
        const bool inMap = FindPdoForChannel(*rx, &pKey, &pCob, &pMap, receiver, false, false,
                                             fixedReceiver, type, false);
        if (!pCob || !pMap || !pKey.IsValid()) {
            if (AppendToExistingPdo(link, sender, receiver))
                return true;
            ReportNode(mRep, receiver->GetOwner());
            mRep.Add(1, VResStr(kResNoRxPdo));
            ReportConnection(mRep, *sender, *receiver);
            mRep.NewLine();
            return false;
        }
        if (inMap) {
            if (!mMap.CompareMappings(*tMap, *pMap, sender, receiver)) {
                Link(sender, receiver, kResRxOtherPosition);
                return false;
            }
            if (pCob->IsValid() && pCob->GetValue() != tCob->GetValue()) {
                ChannelText(receiver, kResRxOtherCobId);
                VReportIndent indent(mRep);
                ReportConnection(mRep, *sender, *receiver);
                mRep.NewLine();
                return false;
            }
            *pCob = *tCob;
            StorePdos(link, t.GetIndex(), pKey.GetIndex());
            return true;
        }
        if (!fixedReceiver) {
            const bool placed =
                CopyTransmitMapping(link, *tMap, *tCob, *pMap, *pCob, sender, receiver);
            StorePdos(link, t.GetIndex(), pKey.GetIndex());
            if (placed)
                return true;
            if (sAttachNesting > 0) {
                Link(sender, receiver, kResNestedAttach);
                return false;
            }
            ++sAttachNesting;
            const bool ok = AttachToTransmitPdo(link, sender, receiver, t);
            --sAttachNesting;
            return ok;
        }
        return AttachFixedReceivePdo(link, sender, receiver, *tMap, *tCob, *rx, pKey, *pMap, *pCob);
    }

    bool AttachFixedReceivePdo(VCnxn& link, VChannel* sender, VChannel* receiver, VPDOMapping& tMap,
                               VPDOCobId& tCob, VMapStruct& rx, const VIndexSubIndex& pKey,
                               VPDOMapping& pMap, VPDOCobId& pCob) {
        const VChannelOwner* rxNode = receiver->GetOwner();
        const uint16_t mapIndex = pKey.GetIndex();
        const VChannel* sub0 = FindNodeEntry(rxNode, mapIndex, 0);
        uint32_t n = 0;
        if (sub0 && ReadNumber(sub0, n) && n > 0) {
            if (n > kMaxPdoMapEntries) {
                mRep.Add(1, VResStr(kResTooManyEntries1));
                mRep.Add(0, std::to_string(mapIndex));
                mRep.Add(0, VResStr(kResTooManyEntries2));
                mRep.Add(0, HexLower(n) + "\n");
                return false;
            }
            if (n != tMap.GetCount()) {
                Link(sender, receiver, kResRxCountDiffers);
                return false;
            }
            pMap.SetCount(n);
            for (uint32_t i = 0; i < n; ++i) {
                uint32_t value = 0;
                if (!ReadNumber(FindNodeEntry(rxNode, mapIndex, static_cast<uint8_t>(i + 1)),
                                value) ||
                    value == 0) {
                    NodeText(rxNode, kResBadEntry, std::to_string(i + 1));
                    return false;
                }
                const VChannel* g =
                    FindNodeEntry(rxNode, MappingIndex(value), MappingSubIndex(value));
                if (!g) {
                    NodeText(rxNode, kResRxNotAnObject, std::to_string(i + 1));
                    return false;
                }
                VCnxn* gl = nullptr;
                const VChannel* h = mMgr.GetPartner(sender->GetOwner(), g, 1, &gl);
                if (!h) {
                    ChannelText(g, kResNoPartner);
                    return false;
                }
                if (!Same(tMap.GetEntry(static_cast<int>(i)), h)) {
                    Link(sender, receiver, kResRxOtherObject);
                    return false;
                }
                if (gl)
                    gl->SetAssigned(true);
                pMap.GetEntry(static_cast<int>(i)).SetMappingValue(value);
            }
            pCob = tCob;
            return true;
        }
        // No usable mapping object: the receiver alone.
        ReportNode(mRep, rxNode);
        mRep.Add(0, VResStr(kResNoMappingObject1));
        ReportChannel(mRep, *receiver, false);
        mRep.Add(0, VResStr(kResNoMappingObject2));
        mRep.NewLine();
        pMap.SetCount(1);
        pMap.GetEntry(0).SetMappingValue(MappingValueOf(receiver));
        pCob = tCob;
        (void)rx;
        return true;
    }

    /// Copies T's mapping into P with the receiver node's partners; true when this link's
    /// receiver was placed.
    bool CopyTransmitMapping(VCnxn& link, const VPDOMapping& tMap, const VPDOCobId& tCob,
                             VPDOMapping& pMap, VPDOCobId& pCob, VChannel* sender,
                             VChannel* receiver) {
        pMap.Clear();
        pCob = tCob;
        LengthCheck(sender, receiver);
        VMapStruct* rx = MapOf(receiver);
        const VChannelOwner* txNode = sender->GetOwner();
        const VChannelOwner* rxNode = receiver->GetOwner();
        bool placed = false;
        uint32_t offset = 0;
        uint32_t count = 0;
        for (uint32_t i = 0; i < tMap.GetCount(); ++i) {
            const VIndexSubIndex& e = tMap.GetEntry(static_cast<int>(i));
            if (!e.IsValid()) {
                NodeText(txNode, kResFixedRxNoEntry);
                break;
            }
            const VChannel* m = FindNodeEntry(txNode, e.GetIndex(), e.GetSubIndex());
            uint32_t entry = 0;
            VCnxn* used = nullptr;
            const VChannel* partner = nullptr;
            if (!m) {
                if (!IsDummyIndex(e.GetIndex())) {
                    NodeText(txNode, kResFixedNoObject);
                    break;
                }
                entry = e.GetKey(); // a dummy of the sender stays a dummy
            } else {
                bool any = false;
                VCnxn* l = nullptr;
                for (int k = 1;; ++k) {
                    const VChannel* p = mMgr.GetPartner(rxNode, m, k, &l);
                    if (!p)
                        break;
                    any = true;
                    if (rx && !MappedInReceivePdo(*rx, p)) {
                        partner = p;
                        used = l;
                        break;
                    }
                }
                if (partner) {
                    entry = MappingValueOf(partner);
                } else if (!any) {
                    entry = rx ? rx->GetNode()->GetDummyEntry(Bits(m)) : 0;
                    if (entry == 0) {
                        ReportChannel(mRep, *m, true);
                        mRep.Add(1, VResStr(kResNoDummy1));
                        ReportNode(mRep, rxNode);
                        mRep.Add(0, VResStr(kResNoDummy2));
                        mRep.NewLine();
                        break;
                    }
                } else {
                    ChannelText(m, kResAllPartnersMapped);
                    break;
                }
            }
            const uint32_t bits = e.GetLength() ? e.GetLength() : Bits(m);
            if (offset + bits > kMaxPdoBits)
                break;
            if (partner)
                TypeCheck(used, link, receiver, partner);
            pMap.GetEntry(static_cast<int>(count)).SetMappingValue(entry);
            ++count;
            offset += bits;
            if (used) {
                used->SetAssigned(true);
                if (partner == receiver)
                    placed = true;
            }
        }
        pMap.SetCount(count);
        return placed;
    }

    // --- append to an existing PDO
    static uint32_t EntryBits(const VIndexSubIndex& e) { return e.GetLength(); }
    static bool IsDummy(const VIndexSubIndex& e) {
        return IsDummyIndex(e.GetIndex()) && e.GetSubIndex() == 0;
    }
    /// The largest dummy the node allows that fits the gap (32, 16, 8 or 1 bits), or 0.
    static uint32_t DummyForGap(const VMapStruct& map, uint32_t gap) {
        for (uint32_t bits : {32u, 16u, 8u, 1u})
            if (bits <= gap)
                if (uint32_t d = map.GetNode()->GetDummyEntry(bits))
                    return d;
        return 0;
    }
    /// Whether the map's PDO may still change in the node: its COB-ID object without PDO
    /// mark, its mapping entries changeable or absent.
    static bool PdoChangeable(VMapStruct& map, bool transmit, int n, uint32_t fromSub) {
        const VChannelOwner& node = map.Owner();
        const uint16_t comm = PdoCommIndex(transmit, n);
        const VChannel* commObject = FindNodeObject(&node, comm);
        if (commObject && commObject->HasPdoMark())
            return false;
        const VChannel* mapObject = FindNodeObject(&node, MapIndexOfComm(comm));
        if (!mapObject)
            return map.GetNode()->CanAddPdos();
        const VChannel* sub0 = SubEntry(mapObject, 0);
        if (sub0 && !sub0->IsChangeable())
            return false;
        const VChannel* next = SubEntry(mapObject, static_cast<uint8_t>(fromSub));
        return !next || next->IsChangeable();
    }
    /// Pads the mapping with dummy entries from its end up to `upTo` bits; false when the
    /// node allows no dummy that fits or the entries run out.
    static bool Pad(VMapStruct& map, VPDOMapping& m, uint32_t upTo, bool apply) {
        uint32_t bits = 0;
        for (uint32_t i = 0; i < m.GetCount(); ++i)
            bits += EntryBits(m.GetEntry(static_cast<int>(i)));
        uint32_t count = m.GetCount();
        while (bits < upTo) {
            const uint32_t d = DummyForGap(map, upTo - bits);
            if (d == 0 || count >= kMaxPdoMapEntries)
                return false;
            if (apply)
                m.GetEntry(static_cast<int>(count)).SetMappingValue(d);
            ++count;
            bits += MappingBits(d);
        }
        if (apply)
            m.SetCount(count);
        return true;
    }

    /// Fits the receiver into a receive PDO of its map that carries the key of transmit PDO t
    /// (a free receive PDO with `allowNew`), at the sender's bit offset in t.
    bool FitReceiver(const VIndexSubIndex& t, const VChannel* sender, VChannel* receiver,
                     VMapStruct& rx, bool allowNew, bool apply) {
        VPDOCobId* tCob = mMap.GetCommParCobId(t);
        VPDOMapping* tMap = mMap.GetMapping(t.GetIndex());
        if (!tCob || !tCob->IsValid() || !tMap)
            return false;
        uint32_t offset = 0;
        bool found = false;
        for (uint32_t i = 0; i < tMap->GetCount() && !found; ++i) {
            const VIndexSubIndex& e = tMap->GetEntry(static_cast<int>(i));
            if (Same(e, sender))
                found = true;
            else
                offset += EntryBits(e);
        }
        if (!found)
            return false;
        const uint32_t length = Bits(receiver);
        int rn = -1;
        for (int n = 0; n < canopen::kPdoCountMax && rn < 0; ++n)
            if (rx.RxComPar(n).mCobId.IsValid() &&
                rx.RxComPar(n).mCobId.GetValue() == tCob->GetValue() && rx.RxMappings().Peek(n))
                rn = n;
        VPDOCobId* newCob = nullptr;
        if (rn < 0) {
            if (!allowNew)
                return false;
            VReport scratch;
            VReport* keep = rx.mReport;
            rx.mReport = &scratch;
            const VMapPdo free = rx.FindFreePdo(false, tCob->GetTransmissionType());
            const VIndexSubIndex f = free.key;
            newCob = free.cobId;
            rx.mReport = keep;
            if (!f.IsValid() || !newCob)
                return false;
            rn = VMapStruct::PdoNumberOfIndex(f.GetIndex());
        }
        VPDOMapping& r = rx.RxMappings().At(rn);
        if (newCob && apply)
            r.Clear();
        const uint32_t count = newCob ? 0 : r.GetCount();
        // Walk R up to the offset.
        uint32_t bits = 0;
        uint32_t i = 0;
        while (i < count && bits < offset)
            bits += EntryBits(r.GetEntry(static_cast<int>(i++)));
        if (bits > offset)
            return false;
        if (i == count) {
            // R ends at or before the offset: pad, then append the receiver.
            if (!PdoChangeable(rx, false, rn, count + 1) || offset + length > kMaxPdoBits)
                return false;
            VPDOMapping copy = r;
            if (newCob)
                copy.Clear();
            if (!Pad(rx, copy, offset, true) || copy.GetCount() >= kMaxPdoMapEntries)
                return false;
            if (!apply)
                return true;
            copy.GetEntry(static_cast<int>(copy.GetCount()))
                .SetMappingValue(MappingValueOf(receiver));
            copy.SetCount(copy.GetCount() + 1);
            r = copy;
        } else {
            // Dummies at the offset that cover exactly the receiver's length.
            uint32_t covered = 0;
            uint32_t j = i;
            while (j < count && IsDummy(r.GetEntry(static_cast<int>(j))) && covered < length)
                covered += EntryBits(r.GetEntry(static_cast<int>(j++)));
            if (j == i || covered != length)
                return false;
            if (!apply)
                return true;
            VPDOMapping copy = r;
            copy.GetEntry(static_cast<int>(i)).SetMappingValue(MappingValueOf(receiver));
            uint32_t w = i + 1;
            for (uint32_t k = j; k < count; ++k)
                copy.GetEntry(static_cast<int>(w++)) = r.GetEntry(static_cast<int>(k));
            copy.SetCount(w);
            r = copy;
        }
        rx.RxComPar(rn).mCobId = *tCob;
        return true;
    }

    /// Places the link by appending the sender to a transmit PDO already in use; tried only
    /// while the report has no entries, which it leaves as they were when it fails.
    bool AppendToExistingPdo(VCnxn& link, VChannel* sender, VChannel* receiver) {
        if (mRep.GetCount() > 0)
            return false;
        VMapStruct* rx = MapOf(receiver);
        if (!rx)
            return false;
        const VReport saved = mRep;
        const VPDOTransmissionType& type = link.GetTransmissionType();
        std::vector<VMapStruct*> others;
        LinkForEachNode([&](VChannelOwner& node) {
            VMapStruct* m = mMap.MapOf(&node);
            if (m && m != &mMap && m != rx)
                others.push_back(m);
        });
        for (int attempt = 0; attempt < 2; ++attempt) {
            const bool allowNew = attempt == 1;
            VIndexSubIndex t = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
            if (t.IsValid() && FitReceiver(t, sender, receiver, *rx, allowNew, true))
                return true;
            for (int n = 0; n < canopen::kPdoCountMax; ++n) {
                VPDOMapping* tMap = mMap.TxMappings().Peek(n);
                VPDOCobId& tCob = mMap.TxComPar(n).mCobId;
                if (!tMap || !tMap->IsDefined() || !tCob.IsValid() || tMap->GetCount() == 0 ||
                    tMap->GetCount() >= kMaxPdoMapEntries ||
                    !Compatible(tCob.GetTransmissionType(), type))
                    continue;
                uint32_t bits = 0;
                for (uint32_t i = 0; i < tMap->GetCount(); ++i)
                    bits += EntryBits(tMap->GetEntry(static_cast<int>(i)));
                const uint32_t senderBits = Bits(sender);
                if (senderBits == 0 || bits + senderBits > kMaxPdoBits ||
                    !PdoChangeable(mMap, true, n, tMap->GetCount() + 1))
                    continue;
                const VIndexSubIndex tKey(PdoMapIndex(true, n), 0, false);
                const uint32_t count = tMap->GetCount();
                tMap->GetEntry(static_cast<int>(count)).SetMappingValue(MappingValueOf(sender));
                tMap->SetCount(count + 1);
                bool ok = FitReceiver(tKey, sender, receiver, *rx, allowNew, false);
                // Every other receiver of T's identifier must take the sender's bits as a gap.
                for (VMapStruct* m : others) {
                    for (int rn = 0; ok && rn < canopen::kPdoCountMax; ++rn) {
                        VPDOMapping* r = m->RxMappings().Peek(rn);
                        if (!r || !m->RxComPar(rn).mCobId.IsValid() ||
                            m->RxComPar(rn).mCobId.GetValue() != tCob.GetValue())
                            continue;
                        uint32_t rbits = 0;
                        for (uint32_t i = 0; i < r->GetCount(); ++i)
                            rbits += EntryBits(r->GetEntry(static_cast<int>(i)));
                        const VChannel* cob =
                            FindNodeEntry(&m->Owner(), PdoCommIndex(false, rn), kPdoCobIdSub);
                        ok = rbits <= bits && (!cob || cob->IsChangeable()) &&
                             PdoChangeable(*m, false, rn, r->GetCount() + 1) &&
                             Pad(*m, *r, bits + senderBits, false);
                    }
                }
                if (ok) {
                    for (VMapStruct* m : others)
                        for (int rn = 0; rn < canopen::kPdoCountMax; ++rn) {
                            VPDOMapping* r = m->RxMappings().Peek(rn);
                            if (r && m->RxComPar(rn).mCobId.IsValid() &&
                                m->RxComPar(rn).mCobId.GetValue() == tCob.GetValue())
                                Pad(*m, *r, bits + senderBits, true);
                        }
                    if (FitReceiver(tKey, sender, receiver, *rx, allowNew, true)) {
                        mRep = saved;
                        link.SetSenderPdo(CommIndexOfMap(tKey.GetIndex()));
                        return true;
                    }
                }
                tMap->SetCount(count); // take the appended entry back
            }
        }
        mRep = saved;
        return false;
    }

    // --- fixed mapping on the sender's node
    bool FixedSender(VCnxn& link, VChannel* sender, VChannel* receiver) {
        V_ASSERT_FATAL(Facility(sender) == 0);
        const VPDOTransmissionType& type = link.GetTransmissionType();
        VIndexSubIndex t = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
        if (t.IsValid()) {
            if (mMgr.GetPartner(receiver->GetOwner(), sender, 2)) {
                ChannelText(sender, kResFixedTwice);
                return false;
            }
            VPDOCobId* cob = mMap.GetCommParCobId(t);
            if (!cob || !cob->IsValid()) {
                Internal(__LINE__);
                return false;
            }
            return AttachToTransmitPdo(link, sender, receiver, t);
        }
        uint32_t facility = 1;
        VChannel* notMappable = nullptr;
        FixedMappingPartner(sender, receiver, facility, notMappable, type);
        if (facility != 0 && mMgr.CountPartners(sender) == 0)
            FailAssertion("recCount", __FILE__, __LINE__);
        return FixedTransmitPdo(link, sender, receiver);
    }

    bool FixedTransmitPdo(VCnxn& link, VChannel* sender, VChannel* receiver) {
        const VPDOTransmissionType& type = link.GetTransmissionType();
        const VChannelOwner* txNode = sender->GetOwner();
        const VChannelOwner* rxNode = receiver->GetOwner();
        VIndexSubIndex tKey;
        VPDOCobId* tCob = nullptr;
        VPDOMapping* tMap = nullptr;
        FindPdoForChannel(mMap, &tKey, &tCob, &tMap, sender, true, false, true, type, false);
        if (!tCob || !tMap || !tKey.IsValid() || tKey.GetSubIndex() == 0) {
            LinkEntry(sender, receiver, receiver);
            return false;
        }
        tMap->Clear();
        *tCob = mMgr.NewKey(type);
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        VIndexSubIndex rKey;
        VPDOCobId* rCob = nullptr;
        VPDOMapping* rMap = nullptr;
        if (FindPdoForChannel(*rx, &rKey, &rCob, &rMap, receiver, false, false, false, type,
                              false)) {
            ChannelText(receiver, kResMappedTwice);
            return false;
        }
        if (!rCob || !rMap || !rKey.IsValid()) {
            LinkEntry(sender, receiver, receiver);
            return false;
        }
        rMap->Clear();
        *rCob = *tCob;
        LengthCheck(sender, receiver);
        const uint16_t txMapIndex = tKey.GetIndex();
        const VChannel* sub0 = FindNodeEntry(txNode, txMapIndex, 0);
        uint32_t n = 0;
        if (!ReadNumber(sub0, n) || n == 0) {
            bool ok = false;
            n = sub0 ? static_cast<uint32_t>(
                           sub0->GetValue().GetDefaultAsInt(txNode->GetNodeId().GetId(), ok))
                     : 0;
            if (!ok)
                n = 0;
        }
        if (n == 0) {
            ChannelText(sender, kResFixedNoCount);
            return false;
        }
        n = std::min(n, kMaxPdoMapEntries);
        const bool fixedRx = rx->GetNode()->GetMapFacility() == 0;
        if (fixedRx) {
            uint32_t rn = 0;
            if (!ReadNumber(FindNodeEntry(rxNode, rKey.GetIndex(), 0), rn) || rn != n) {
                ChannelText(sender, kResFixedCountDiffers);
                return false;
            }
        }
        uint32_t offset = 0;
        uint32_t count = 0;
        for (uint32_t i = 1; i <= n; ++i) {
            uint32_t value = 0;
            if (!ReadNumber(FindNodeEntry(txNode, txMapIndex, static_cast<uint8_t>(i)), value)) {
                NodeText(txNode, kResFixedNoEntry);
                return false;
            }
            const VChannel* l = FindNodeEntry(txNode, MappingIndex(value), MappingSubIndex(value));
            if (!l) {
                NodeText(txNode, kResFixedNoObject);
                return false;
            }
            VCnxn* lm = nullptr;
            const VChannel* m = mMgr.GetPartner(rxNode, l, 1, &lm);
            uint32_t entry = m ? MappingValueOf(m) : rx->GetNode()->GetDummyEntry(Bits(l));
            if (!m && entry == 0) {
                ChannelText(l, kResFixedNoDummy);
                return false;
            }
            if (m && mMgr.GetPartner(rxNode, l, 2)) {
                ChannelText(l, kResSecondPartner);
                return false;
            }
            if (fixedRx) {
                uint32_t rv = 0;
                if (!ReadNumber(FindNodeEntry(rxNode, rKey.GetIndex(), static_cast<uint8_t>(i)),
                                rv)) {
                    NodeText(rxNode, kResFixedRxNoEntry);
                    return false;
                }
                if (!m || MappedObject(rv) != MappedObject(MappingValueOf(m))) {
                    ChannelText(l, kResFixedRxOther);
                    return false;
                }
            }
            if (m)
                LengthCheck(l, m);
            const uint32_t bits = MappingBits(value) ? MappingBits(value) : Bits(l);
            if (offset + bits > kMaxPdoBits)
                break;
            if (m)
                TypeCheck(lm, link, m, l);
            tMap->GetEntry(static_cast<int>(count)).SetMappingValue(value);
            rMap->GetEntry(static_cast<int>(count)).SetMappingValue(entry);
            ++count;
            offset += bits;
            if (lm)
                lm->SetAssigned(true);
        }
        V_ASSERT(offset <= 64);
        V_ASSERT(count <= 64);
        tMap->SetCount(count);
        rMap->SetCount(count);
        StorePdos(link, txMapIndex, rKey.GetIndex());
        return true;
    }

    // --- fixed mapping on the receiver's node, the sender configurable
    bool FixedReceiver(VCnxn& link, VChannel* sender, VChannel* receiver) {
        const VPDOTransmissionType& type = link.GetTransmissionType();
        const VChannelOwner* rxNode = receiver->GetOwner();
        VMapStruct* rx = MapOf(receiver);
        if (!rx) {
            Internal(__LINE__);
            return false;
        }
        const VIndexSubIndex entryKey = VMapStruct::FindPdoMappingObject(
            *rxNode, {.object = receiver->GetIndexSubIndex(), .type = type, .defaultCounts = true});
        VIndexSubIndex tKey;
        VPDOCobId* tCob = nullptr;
        VPDOMapping* tMap = nullptr;
        FindPdoForChannel(mMap, &tKey, &tCob, &tMap, sender, true, false, Facility(sender) == 0,
                          type, true);
        if (!tCob || !tMap || !tKey.IsValid()) {
            LinkEntry(sender, receiver, sender);
            return false;
        }
        *tCob = mMgr.NewKey(type);
        const uint16_t mIndex = entryKey.IsValid() ? entryKey.GetIndex() : 0;
        const VChannel* sub0 = mIndex ? FindNodeEntry(rxNode, mIndex, 0) : nullptr;
        uint32_t n = 0;
        if (sub0) {
            uint32_t stored = 0;
            ReadNumber(sub0, stored);
            bool ok = false;
            int32_t def = sub0->GetValue().GetDefaultAsInt(rxNode->GetNodeId().GetId(), ok);
            n = std::max(stored, ok && def > 0 ? static_cast<uint32_t>(def) : 0u);
            if (n > kMaxPdoMapEntries) {
                mRep.Add(1, VResStr(kResTooManyEntries1));
                mRep.Add(0, HexLower(mIndex));
                mRep.Add(0, VResStr(kResTooManyEntries2));
                mRep.Add(0, HexLower(n) + "\n");
                n = kMaxPdoMapEntries;
            }
        }
        VPDOMapping* rMap = mIndex ? rx->GetMapping(mIndex) : nullptr;
        if (n > 0 && rMap) {
            tMap->Clear();
            rMap->Clear();
            uint32_t count = 0;
            for (uint32_t i = 1; i <= n; ++i) {
                uint32_t value = 0;
                if (!ReadNumber(FindNodeEntry(rxNode, mIndex, static_cast<uint8_t>(i)), value) ||
                    value == 0) {
                    NodeText(rxNode, kResBadEntry, std::to_string(i));
                    break;
                }
                const uint16_t idx = MappingIndex(value);
                const uint8_t sub = MappingSubIndex(value);
                VIndexSubIndex key(idx, sub, true);
                if (const VChannel* g = FindNodeEntry(rxNode, idx, sub)) {
                    VCnxn* gl = nullptr;
                    const VChannel* h = mMgr.GetPartner(sender->GetOwner(), g, 1, &gl);
                    if (!h) {
                        ChannelText(g, kResNoPartner);
                        break;
                    }
                    TypeCheck(gl, link, g, h);
                    tMap->GetEntry(static_cast<int>(count)).SetMappingValue(MappingValueOf(h));
                    rMap->GetEntry(static_cast<int>(count)).SetMappingValue(value);
                    ++count;
                    if (gl)
                        gl->SetAssigned(true);
                } else if (IsDummyIndex(idx)) {
                    ReportNode(mRep, rxNode);
                    mRep.Add(1, "Constant dummy mapping in receiver not supported\n");
                    break;
                } else if (rx->GetNode()->IsModuleObject(key)) {
                    break;
                } else {
                    NodeText(rxNode, kResBadEntry, std::to_string(i));
                    break;
                }
            }
            tMap->SetCount(count);
            rMap->SetCount(count);
            VPDOCobId* rCob = rx->GetCommParCobId(VIndexSubIndex(mIndex, 0, false));
            if (!rCob) {
                mRep.Add(1, VResStr(kResRxPdoMissing));
                mRep.NewLine();
                rMap->SetDefined(false);
            } else if (rCob->IsValid() && rCob->GetValue() != tCob->GetValue()) {
                mRep.Add(1, VResStr(kResRxOtherId1));
                {
                    VReportIndent indent(mRep);
                    ReportConnection(mRep, *sender, *receiver);
                }
                mRep.Add(0, VResStr(kResRxOtherId2));
                mRep.NewLine();
                tCob->Invalidate();
            } else {
                *rCob = *tCob;
            }
            StorePdos(link, tKey.GetIndex(), mIndex);
            return true;
        }
        ReportNode(mRep, rxNode);
        mRep.Add(1, VResStr(kResNoMappingObject1));
        ReportChannel(mRep, *receiver, false);
        mRep.Add(0, VResStr(kResNoMappingObject2));
        mRep.NewLine();
        tMap->SetCount(1);
        tMap->GetEntry(0).SetMappingValue(MappingValueOf(sender));
        const uint16_t rIndex = mIndex ? mIndex : PdoMapIndex(false, 0);
        VPDOCobId* rCob = rx->GetCommParCobId(VIndexSubIndex(rIndex, 0, false));
        if (!rCob) {
            mRep.Add(1, VResStr(kResRxPdoMissing));
            mRep.NewLine();
            return true;
        }
        *rCob = *tCob;
        VPDOMapping* m = rx->GetMapping(rIndex);
        m->SetCount(1);
        m->GetEntry(0).SetMappingValue(MappingValueOf(receiver));
        return true;
    }

    VMapStruct& mMap;
    VCnxnMgr& mMgr;
    VReport& mRep;
};

VMapStruct* VMapStruct::MapOf(const VChannelOwner* node) const {
    if (node == &mNode->Owner())
        return const_cast<VMapStruct*>(this);
    return mMapOf ? mMapOf(node) : nullptr;
}

void VMapStruct::EstablishLinks() {
    VChannelOwner& owner = Owner();
    VEstablishRun run(*this);
    VNodeCnxnIterator it(mMgr, &owner);
    while (VCnxn* link = it.Next()) {
        if (link->IsAssigned())
            continue;
        VChannel* end = link->GetChannelOnNode(&owner);
        VChannel* partner = link->GetPartnerOnNode(&owner);
        if (!end || !partner || !VChannel::IsSender(end, partner))
            continue;
        if (run.Establish(*link, end, partner))
            link->SetAssigned(true);
    }
}

void VMapStruct::WarnNoRealSender() {
    VChannelOwner& owner = Owner();
    VNodeCnxnIterator it(mMgr, &owner);
    while (VCnxn* link = it.Next()) {
        if (link->IsAssigned())
            continue;
        VChannel* a = link->GetSrc();
        VChannel* b = link->GetDst();
        if (VChannel::IsSender(a, b) || VChannel::IsSender(b, a))
            continue;
        mReport->Add(0, "WARNING: The following connection does not contain a real sender "
                        "?!?!?!\n");
        VReportIndent indent(*mReport);
        ReportConnection(*mReport, *a, *b);
        mReport->NewLine();
    }
}
