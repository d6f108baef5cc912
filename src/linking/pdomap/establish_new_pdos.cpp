// New PDOs for a link: a transmit PDO T of the sender's map and a receive PDO R
// of the receiver's map under a new key. Three kinds share one procedure and
// differ in their rules: a configurable sender with its receivers on one node
// (T and R take every link between the two nodes that fits), with receivers on
// several nodes (T carries the sender alone), and a sender node of fixed
// mapping (T is the node's own PDO, taken whole). A receiver node of fixed
// mapping gives R itself.

#include "linking/pdomap/establish_run.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"

#include <algorithm>

const VEstablishRun::NewPdoRules VEstablishRun::kOneReceiverNode{
    .transmit = {.skipMap = true},
    .fill = &VEstablishRun::FillWithLinksBetweenNodes,
};

const VEstablishRun::NewPdoRules VEstablishRun::kSeveralReceiverNodes{
    .transmit = {.singleEntryOnly = true, .skipMap = true},
    .receiveSingleEntry = true,
    .refuseMappedReceiver = false,
    .withoutReceive = TransmitWithoutReceive::KeptSender,
    .fill = &VEstablishRun::FillSenderAlone,
};

const VEstablishRun::NewPdoRules VEstablishRun::kFixedTransmitPdo{
    .transmit = {.defaultCounts = true},
    .transmitAtEntry = true,
    .withoutReceive = TransmitWithoutReceive::KeptEmpty,
    .appendWithoutPdo = false,
    .nameReceiverWithoutTransmit = true,
    .fill = &VEstablishRun::FillFromFixedTransmitMapping,
};

bool VEstablishRun::PlaceInNewPdos(VCnxn& link, VChannel* sender, VChannel* receiver,
                                   const NewPdoRules& rules) {
    const VPDOTransmissionType& type = link.GetTransmissionType();
    Placing p{link, sender, receiver};
    // T: a PDO of this map for the sender, under a new key.
    VPdoSearch transmit = rules.transmit;
    transmit.object = sender->GetIndexSubIndex();
    transmit.transmit = true;
    transmit.type = type;
    p.t = mMap.FindPdoForChannel(transmit);
    if (!p.t.IsUsable() || (rules.transmitAtEntry && p.t.key.GetSubIndex() == 0))
        return NoPdoLeft(link, sender, receiver,
                         rules.nameReceiverWithoutTransmit ? receiver : sender,
                         rules.appendWithoutPdo);
    p.t.mapping->Clear();
    *p.t.cobId = mMgr.NewKey(type);
    if (rules.withoutReceive == TransmitWithoutReceive::KeptSender)
        MapAlone(*p.t.mapping, sender);
    // R: a PDO of the receiver's map, under T's key.
    p.rx = MapOf(receiver);
    if (!p.rx) {
        Internal(__FILE__, __LINE__);
        return false;
    }
    p.r = p.rx->FindPdoForChannel({.object = receiver->GetIndexSubIndex(),
                                   .type = type,
                                   .singleEntryOnly = rules.receiveSingleEntry});
    if (p.r.alreadyMapped && rules.refuseMappedReceiver) {
        ChannelText(receiver, kResMappedTwice);
        return false;
    }
    if (!p.r.IsUsable()) {
        if (rules.withoutReceive == TransmitWithoutReceive::Freed)
            *p.t.cobId = VPDOCobId();
        return NoPdoLeft(link, sender, receiver, receiver, rules.appendWithoutPdo);
    }
    p.r.mapping->Clear();
    *p.r.cobId = *p.t.cobId;
    // The entries, then the PDOs that carry the link.
    VPdoPairFill fill(*p.t.mapping, *p.r.mapping);
    if (!(this->*rules.fill)(p, fill))
        return false;
    fill.Finish();
    StorePdos(link, p.t.key.GetIndex(), p.r.key.GetIndex());
    return true;
}

bool VEstablishRun::NoPdoLeft(VCnxn& link, VChannel* sender, VChannel* receiver,
                              const VChannel* named, bool append) {
    if (append && AppendToExistingPdo(link, sender, receiver))
        return true;
    LinkEntry(sender, receiver, named);
    return false;
}

bool VEstablishRun::FillWithLinksBetweenNodes(Placing& p, VPdoPairFill& fill) {
    const VPDOTransmissionType& type = p.link.GetTransmissionType();
    fill.Add(MappingValueOf(p.sender), MappingValueOf(p.receiver), Bits(p.sender));
    LengthCheck(p.sender, p.receiver);
    VNodePairIterator pairs(&mMgr, p.sender->GetOwner(), p.receiver->GetOwner());
    VChannel *onSender = nullptr, *onReceiver = nullptr;
    while (VCnxn* l = pairs.Next(&onSender, &onReceiver)) {
        if (l == &p.link || l->IsAssigned() || onReceiver == p.receiver ||
            !VChannel::IsSender(onSender, onReceiver) || !TypesFit(l->GetTransmissionType(), type))
            continue;
        const uint32_t bits = Bits(onSender);
        if (bits == 0 || !fill.Fits(bits))
            break;
        fill.Add(MappingValueOf(onSender), MappingValueOf(onReceiver), bits);
        LengthCheck(onSender, onReceiver);
        l->SetAssigned(true);
        StorePdos(*l, p.t.key.GetIndex(), p.r.key.GetIndex());
    }
    return true;
}

bool VEstablishRun::FillSenderAlone(Placing& p, VPdoPairFill& fill) {
    fill.Add(MappingValueOf(p.sender), MappingValueOf(p.receiver), Bits(p.sender));
    return true;
}

bool VEstablishRun::FillFromFixedTransmitMapping(Placing& p, VPdoPairFill& fill) {
    LengthCheck(p.sender, p.receiver);
    const VChannelOwner* txNode = p.sender->GetOwner();
    const VChannelOwner* rxNode = p.receiver->GetOwner();
    const uint16_t txMapIndex = p.t.key.GetIndex();
    const uint16_t rxMapIndex = p.r.key.GetIndex();
    // The count: sub 0 of the node's mapping object, else its default.
    const VChannel* sub0 = FindNodeEntry(txNode, txMapIndex, 0);
    uint32_t n = ReadEntryNumber(sub0).value_or(0);
    if (n == 0) {
        const std::optional<int32_t> byDefault = ReadEntryDefault(sub0, *txNode);
        n = byDefault ? static_cast<uint32_t>(*byDefault) : 0;
    }
    if (n == 0) {
        ChannelText(p.sender, kResFixedNoCount);
        return false;
    }
    n = std::min(n, kMaxPdoMapEntries);
    // A receiver node of fixed mapping must map as many entries.
    const bool fixedRx = p.rx->GetNode()->GetMapFacility() == 0;
    if (fixedRx && ReadEntryNumber(FindNodeEntry(rxNode, rxMapIndex, 0)) != n) {
        ChannelText(p.sender, kResFixedCountDiffers);
        return false;
    }
    for (uint32_t i = 1; i <= n; ++i) {
        const std::optional<uint32_t> value =
            ReadEntryNumber(FindNodeEntry(txNode, txMapIndex, static_cast<uint8_t>(i)));
        if (!value) {
            NodeText(txNode, kResFixedNoEntry);
            return false;
        }
        const VChannel* l = FindNodeEntry(txNode, MappingIndex(*value), MappingSubIndex(*value));
        if (!l) {
            NodeText(txNode, kResFixedNoObject);
            return false;
        }
        // The entry's partner on the receiver's node, or a dummy entry of its length.
        VCnxn* lm = nullptr;
        const VChannel* m = mMgr.GetPartner(rxNode, l, 1, &lm);
        const uint32_t entry = m ? MappingValueOf(m) : p.rx->GetNode()->GetDummyEntry(Bits(l));
        if (!m && entry == 0) {
            ChannelText(l, kResFixedNoDummy);
            return false;
        }
        if (m && mMgr.GetPartner(rxNode, l, 2)) {
            ChannelText(l, kResSecondPartner);
            return false;
        }
        if (fixedRx) {
            const std::optional<uint32_t> rv =
                ReadEntryNumber(FindNodeEntry(rxNode, rxMapIndex, static_cast<uint8_t>(i)));
            if (!rv) {
                NodeText(rxNode, kResFixedRxNoEntry);
                return false;
            }
            if (!m || MappedObject(*rv) != MappedObject(MappingValueOf(m))) {
                ChannelText(l, kResFixedRxOther);
                return false;
            }
        }
        if (m)
            LengthCheck(l, m);
        const uint32_t bits = MappingBits(*value) ? MappingBits(*value) : Bits(l);
        if (!fill.Fits(bits))
            break;
        if (m)
            TypeCheck(lm, p.link, m, l);
        fill.Add(*value, entry, bits);
        if (lm)
            lm->SetAssigned(true);
    }
    return true;
}

bool VEstablishRun::PlaceForFixedReceiver(VCnxn& link, VChannel* sender, VChannel* receiver) {
    const VPDOTransmissionType& type = link.GetTransmissionType();
    const VChannelOwner* rxNode = receiver->GetOwner();
    Placing p{link, sender, receiver};
    p.rx = MapOf(receiver);
    if (!p.rx) {
        Internal(__FILE__, __LINE__);
        return false;
    }
    // R is the PDO of the receive mapping object of the receiver's node that maps it.
    const VIndexSubIndex entryKey = VMapStruct::FindPdoMappingObject(
        *rxNode, {.object = receiver->GetIndexSubIndex(), .type = type, .defaultCounts = true});
    // T: a PDO of this map for the sender, under a new key.
    p.t = mMap.FindPdoForChannel(
        {.object = sender->GetIndexSubIndex(), .transmit = true, .type = type, .skipMap = true});
    if (!p.t.IsUsable()) {
        LinkEntry(sender, receiver, sender);
        return false;
    }
    *p.t.cobId = mMgr.NewKey(type);
    // The count: the larger of sub 0 of the mapping object and its default.
    const uint16_t mapIndex = entryKey.IsValid() ? entryKey.GetIndex() : 0;
    const VChannel* sub0 = mapIndex ? FindNodeEntry(rxNode, mapIndex, 0) : nullptr;
    uint32_t n = 0;
    if (sub0) {
        const uint32_t stored = ReadEntryNumber(sub0).value_or(0);
        const std::optional<int32_t> byDefault = ReadEntryDefault(sub0, *rxNode);
        n = std::max(stored, byDefault && *byDefault > 0 ? static_cast<uint32_t>(*byDefault) : 0u);
        if (n > kMaxPdoMapEntries) {
            TooManyEntries(mapIndex, n);
            n = kMaxPdoMapEntries;
        }
    }
    VPDOMapping* rMap = mapIndex ? p.rx->GetMapping(mapIndex) : nullptr;
    if (n > 0 && rMap) {
        p.t.mapping->Clear();
        rMap->Clear();
        VPdoPairFill fill(*p.t.mapping, *rMap);
        FillFromFixedReceiveMapping(p, fill, mapIndex, n);
        fill.Finish();
        // R takes T's key unless it has an identifier of its own.
        VPDOCobId* rCob = p.rx->GetCommParCobId(VIndexSubIndex(mapIndex, 0, false));
        if (!rCob) {
            mRep.Add(1, VResStr(kResRxPdoMissing));
            mRep.NewLine();
            rMap->SetDefined(false);
        } else if (rCob->IsValid() && rCob->GetValue() != p.t.cobId->GetValue()) {
            mRep.Add(1, VResStr(kResRxOtherId1));
            {
                VReportIndent indent(mRep);
                ReportConnection(mRep, *sender, *receiver);
            }
            mRep.Add(0, VResStr(kResRxOtherId2));
            mRep.NewLine();
            p.t.cobId->Invalidate();
        } else {
            *rCob = *p.t.cobId;
        }
        StorePdos(link, p.t.key.GetIndex(), mapIndex);
        return true;
    }
    // No mapping object that gives entries: sender and receiver alone.
    NoMappingObject(rxNode, receiver, 1);
    MapAlone(*p.t.mapping, sender);
    const uint16_t rIndex = mapIndex ? mapIndex : PdoMapIndex(false, 0);
    VPDOCobId* rCob = p.rx->GetCommParCobId(VIndexSubIndex(rIndex, 0, false));
    if (!rCob) {
        mRep.Add(1, VResStr(kResRxPdoMissing));
        mRep.NewLine();
        return true;
    }
    *rCob = *p.t.cobId;
    MapAlone(*p.rx->GetMapping(rIndex), receiver);
    return true;
}

void VEstablishRun::FillFromFixedReceiveMapping(Placing& p, VPdoPairFill& fill, uint16_t mapIndex,
                                                uint32_t n) {
    const VChannelOwner* rxNode = p.receiver->GetOwner();
    for (uint32_t i = 1; i <= n; ++i) {
        const std::optional<uint32_t> value = ReadMappingEntry(rxNode, mapIndex, i);
        if (!value) {
            NodeText(rxNode, kResBadEntry, std::to_string(i));
            return;
        }
        const uint16_t index = MappingIndex(*value);
        const uint8_t sub = MappingSubIndex(*value);
        if (const VChannel* g = FindNodeEntry(rxNode, index, sub)) {
            // The entry's partner on the sender's node goes into T.
            VCnxn* gl = nullptr;
            const VChannel* h = mMgr.GetPartner(p.sender->GetOwner(), g, 1, &gl);
            if (!h) {
                ChannelText(g, kResNoPartner);
                return;
            }
            TypeCheck(gl, p.link, g, h);
            fill.Add(MappingValueOf(h), *value, 0);
            if (gl)
                gl->SetAssigned(true);
        } else if (IsDummyIndex(index)) {
            ReportNode(mRep, rxNode);
            mRep.Add(1, "Constant dummy mapping in receiver not supported\n");
            return;
        } else if (p.rx->GetNode()->IsModuleObject(VIndexSubIndex(index, sub, true))) {
            return; // a module's entries beyond the counts end the mapping
        } else {
            NodeText(rxNode, kResBadEntry, std::to_string(i));
            return;
        }
    }
}
