// Attaching a link to the transmit PDO T of this map that maps its sender
// already: the receiver's map maps the receiver under T's key at the sender's
// position, or it gets a receive PDO P for T. A configurable receiver node
// copies T's mapping with its partners; a receiver node of fixed mapping offers
// its own PDO, whose entries must be the partners of T's.

#include "linking/pdomap/establish_run.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"

namespace {

/// Whether the object is mapped in some receive PDO of the map.
bool MappedInReceivePdo(VMapStruct& map, const VChannel* ch) {
    for (int n = 0; n < canopen::kPdoCountMax; ++n)
        if (const VPDOMapping* m = map.RxMappings().Peek(n))
            for (uint32_t i = 0; i < m->GetCount(); ++i) {
                const VIndexSubIndex& e = m->GetEntry(static_cast<int>(i));
                if (e.GetIndex() == ch->GetIndex() && e.GetSubIndex() == ch->GetSubIndex())
                    return true;
            }
    return false;
}

} // namespace

bool VEstablishRun::AttachToTransmitPdo(VCnxn& link, VChannel* sender, VChannel* receiver,
                                        const VIndexSubIndex& t) {
    VMapStruct* rx = MapOf(receiver);
    if (!rx) {
        Internal(__FILE__, __LINE__);
        return false;
    }
    const VMapPdo r = rx->FindPdoForChannel(
        {.object = receiver->GetIndexSubIndex(), .type = link.GetTransmissionType()});
    if (!r.alreadyMapped || !r.key.IsValid())
        return AttachNewReceivePdo(link, sender, receiver);
    // The receiver's map maps the receiver already: under T's key, of a fitting type, at the
    // sender's position.
    VPDOCobId* tCob = mMap.GetCommParCobId(t);
    if (!tCob) {
        mRep.Add(1, VResStr(kResTxOfSenderMissing));
        mRep.NewLine();
        return false;
    }
    if (!r.cobId)
        FailAssertion("oCob", __FILE__, __LINE__);
    if (!r.mapping)
        FailAssertion("oMap", __FILE__, __LINE__);
    bool ok = true;
    if (r.cobId->GetValue() != tCob->GetValue()) {
        ReceiverSenderText(receiver, sender, kResOtherKey1, kResOtherKey2, kResOtherKey3);
        ok = false;
    }
    if (!TypesFit(tCob->GetTransmissionType(), r.cobId->GetTransmissionType())) {
        ReceiverSenderText(receiver, sender, kResTypes1, kResTypes2, kResTypes3);
        ok = false;
    }
    VPDOMapping* tMap = mMap.GetMapping(t.GetIndex());
    if (!tMap) {
        mRep.Add(1, VResStr(kResNoMapping));
        mRep.NewLine();
        return false;
    }
    if (!mMap.CompareMappings(*tMap, *r.mapping, sender, receiver)) {
        ReceiverSenderText(receiver, sender, kResPosition1, kResPosition2, kResPosition3);
        ok = false;
    }
    if (ok)
        StorePdos(link, t.GetIndex(), r.key.GetIndex());
    return ok;
}

bool VEstablishRun::AttachNewReceivePdo(VCnxn& link, VChannel* sender, VChannel* receiver) {
    const VPDOTransmissionType& type = link.GetTransmissionType();
    Placing p{link, sender, receiver};
    // T with its key and mapping.
    p.t.key = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
    if (!p.t.key.IsValid()) {
        ChannelText(sender, kResTxNotMapped);
        return false;
    }
    p.t.cobId = mMap.GetCommParCobId(p.t.key);
    if (!p.t.cobId) {
        ChannelText(sender, kResTxNoCobId);
        return false;
    }
    if (!p.t.cobId->IsValid()) {
        Internal(__FILE__, __LINE__);
        return false;
    }
    p.t.mapping = mMap.GetMapping(p.t.key.GetIndex());
    if (!p.t.mapping) {
        mRep.Add(1, VResStr(kResTxNoMapping));
        mRep.NewLine();
        return false;
    }
    // P: a receive PDO of the receiver's map.
    p.rx = MapOf(receiver);
    if (!p.rx) {
        Internal(__FILE__, __LINE__);
        return false;
    }
    const bool fixedReceiver = p.rx->GetNode()->GetMapFacility() == 0;
    p.r = p.rx->FindPdoForChannel(
        {.object = receiver->GetIndexSubIndex(), .type = type, .defaultCounts = fixedReceiver});
    if (!p.r.IsUsable()) {
        if (AppendToExistingPdo(link, sender, receiver))
            return true;
        ReportNode(mRep, receiver->GetOwner());
        mRep.Add(1, VResStr(kResNoRxPdo));
        ReportConnection(mRep, *sender, *receiver);
        mRep.NewLine();
        return false;
    }
    if (p.r.alreadyMapped) {
        // P maps the receiver already: at the sender's position, under T's key.
        if (!mMap.CompareMappings(*p.t.mapping, *p.r.mapping, sender, receiver)) {
            LinkText(sender, receiver, kResRxOtherPosition);
            return false;
        }
        if (p.r.cobId->IsValid() && p.r.cobId->GetValue() != p.t.cobId->GetValue()) {
            ChannelText(receiver, kResRxOtherCobId);
            VReportIndent indent(mRep);
            ReportConnection(mRep, *sender, *receiver);
            mRep.NewLine();
            return false;
        }
        *p.r.cobId = *p.t.cobId;
        StorePdos(link, p.t.key.GetIndex(), p.r.key.GetIndex());
        return true;
    }
    if (fixedReceiver)
        return AttachFixedReceivePdo(p);
    const bool placed = CopyTransmitMapping(p);
    StorePdos(link, p.t.key.GetIndex(), p.r.key.GetIndex());
    if (placed)
        return true;
    // The copy placed another partner of the sender: once more for this receiver.
    if (mAttachNesting > 0) {
        LinkText(sender, receiver, kResNestedAttach);
        return false;
    }
    ++mAttachNesting;
    const bool ok = AttachToTransmitPdo(link, sender, receiver, p.t.key);
    --mAttachNesting;
    return ok;
}

bool VEstablishRun::CopyTransmitMapping(Placing& p) {
    const VPDOMapping& tMap = *p.t.mapping;
    VPDOMapping& pMap = *p.r.mapping;
    pMap.Clear();
    *p.r.cobId = *p.t.cobId;
    LengthCheck(p.sender, p.receiver);
    VMapStruct& rx = *p.rx;
    const VChannelOwner* txNode = p.sender->GetOwner();
    const VChannelOwner* rxNode = p.receiver->GetOwner();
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
            // The first partner on the receiver's node that no receive PDO maps yet.
            bool any = false;
            VCnxn* l = nullptr;
            for (int k = 1;; ++k) {
                const VChannel* candidate = mMgr.GetPartner(rxNode, m, k, &l);
                if (!candidate)
                    break;
                any = true;
                if (!MappedInReceivePdo(rx, candidate)) {
                    partner = candidate;
                    used = l;
                    break;
                }
            }
            if (partner) {
                entry = MappingValueOf(partner);
            } else if (!any) {
                entry = rx.GetNode()->GetDummyEntry(Bits(m));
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
            TypeCheck(used, p.link, p.receiver, partner);
        pMap.GetEntry(static_cast<int>(count)).SetMappingValue(entry);
        ++count;
        offset += bits;
        if (used) {
            used->SetAssigned(true);
            if (partner == p.receiver)
                placed = true;
        }
    }
    pMap.SetCount(count);
    return placed;
}

bool VEstablishRun::AttachFixedReceivePdo(Placing& p) {
    const VPDOMapping& tMap = *p.t.mapping;
    VPDOMapping& pMap = *p.r.mapping;
    const VChannelOwner* rxNode = p.receiver->GetOwner();
    const uint16_t mapIndex = p.r.key.GetIndex();
    const std::optional<uint32_t> n = ReadEntryNumber(FindNodeEntry(rxNode, mapIndex, 0));
    if (!n || *n == 0) {
        // No usable mapping object: the receiver alone.
        NoMappingObject(rxNode, p.receiver, 0);
        MapAlone(pMap, p.receiver);
        *p.r.cobId = *p.t.cobId;
        return true;
    }
    if (*n > kMaxPdoMapEntries) {
        TooManyEntries(mapIndex, *n);
        return false;
    }
    if (*n != tMap.GetCount()) {
        LinkText(p.sender, p.receiver, kResRxCountDiffers);
        return false;
    }
    // Entry by entry, the node's object must be the partner of T's.
    pMap.SetCount(*n);
    for (uint32_t i = 0; i < *n; ++i) {
        const std::optional<uint32_t> value = ReadMappingEntry(rxNode, mapIndex, i + 1);
        if (!value) {
            NodeText(rxNode, kResBadEntry, std::to_string(i + 1));
            return false;
        }
        const VChannel* g = FindNodeEntry(rxNode, MappingIndex(*value), MappingSubIndex(*value));
        if (!g) {
            NodeText(rxNode, kResRxNotAnObject, std::to_string(i + 1));
            return false;
        }
        VCnxn* gl = nullptr;
        const VChannel* h = mMgr.GetPartner(p.sender->GetOwner(), g, 1, &gl);
        if (!h) {
            ChannelText(g, kResNoPartner);
            return false;
        }
        if (!MapsChannel(tMap.GetEntry(static_cast<int>(i)), h)) {
            LinkText(p.sender, p.receiver, kResRxOtherObject);
            return false;
        }
        if (gl)
            gl->SetAssigned(true);
        pMap.GetEntry(static_cast<int>(i)).SetMappingValue(*value);
    }
    *p.r.cobId = *p.t.cobId;
    return true;
}
