// Appending a link to a PDO in use when no new PDO can be had: the sender goes
// at the end of a transmit PDO T of this map, the receiver into a receive PDO of
// its map with T's key at the sender's bit offset, and every other receiver of
// T pads the sender's bits with dummy entries.

#include "linking/pdomap/establish_run.h"

#include "base/reports/report.h"
#include "linking/cnxn/cnxn.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"

#include <vector>

namespace {

/// The bits a mapping's entries cover, by their lengths.
uint32_t MappedBits(const VPDOMapping& m) {
    uint32_t bits = 0;
    for (uint32_t i = 0; i < m.GetCount(); ++i)
        bits += m.GetEntry(static_cast<int>(i)).GetLength();
    return bits;
}

bool IsDummy(const VIndexSubIndex& e) {
    return IsDummyIndex(e.GetIndex()) && e.GetSubIndex() == 0;
}

/// Receive PDO n of the map has a mapping and carries the key.
bool CarriesKey(VMapStruct& map, int n, const VPDOCobId& key) {
    const VPDOCobId& cob = map.RxComPar(n).mCobId;
    return map.RxMappings().Peek(n) && cob.IsValid() && cob.GetValue() == key.GetValue();
}

/// The largest dummy the node allows that fits the gap (32, 16, 8 or 1 bits), or 0.
uint32_t DummyForGap(const VMapStruct& map, uint32_t gap) {
    for (uint32_t bits : {32u, 16u, 8u, 1u})
        if (bits <= gap)
            if (uint32_t d = map.GetNode()->GetDummyEntry(bits))
                return d;
    return 0;
}

/// Whether the map's PDO may still change in the node: its COB-ID object without PDO mark,
/// its mapping entries from `fromSub` on changeable or absent.
bool PdoChangeable(VMapStruct& map, bool transmit, int n, uint32_t fromSub) {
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

/// Pads the mapping with dummy entries from its end up to `upTo` bits; false when the node
/// allows no dummy that fits or the entries run out. Only checks unless `apply`.
bool Pad(VMapStruct& map, VPDOMapping& m, uint32_t upTo, bool apply) {
    uint32_t bits = MappedBits(m);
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

/// Whether every receive PDO of the maps that carries the key leaves the bits from `from` on
/// free and may take dummies up to `upTo` there.
bool OtherReceiversTakeGap(const std::vector<VMapStruct*>& maps, const VPDOCobId& key,
                           uint32_t from, uint32_t upTo) {
    for (VMapStruct* m : maps)
        for (int rn = 0; rn < canopen::kPdoCountMax; ++rn) {
            if (!CarriesKey(*m, rn, key))
                continue;
            VPDOMapping& r = *m->RxMappings().Peek(rn);
            const VChannel* cob = FindNodeEntry(&m->Owner(), PdoCommIndex(false, rn), kPdoCobIdSub);
            if (MappedBits(r) > from || (cob && !cob->IsChangeable()) ||
                !PdoChangeable(*m, false, rn, r.GetCount() + 1) || !Pad(*m, r, upTo, false))
                return false;
        }
    return true;
}

/// Pads every receive PDO of the maps that carries the key up to `upTo` bits.
void PadOtherReceivers(const std::vector<VMapStruct*>& maps, const VPDOCobId& key, uint32_t upTo) {
    for (VMapStruct* m : maps)
        for (int rn = 0; rn < canopen::kPdoCountMax; ++rn)
            if (CarriesKey(*m, rn, key))
                Pad(*m, *m->RxMappings().Peek(rn), upTo, true);
}

} // namespace

bool VEstablishRun::FitReceiver(const VIndexSubIndex& t, const VChannel* sender, VChannel* receiver,
                                VMapStruct& rx, bool allowNew, bool apply) {
    VPDOCobId* tCob = mMap.GetCommParCobId(t);
    VPDOMapping* tMap = mMap.GetMapping(t.GetIndex());
    if (!tCob || !tCob->IsValid() || !tMap)
        return false;
    // The sender's bit offset in T.
    uint32_t offset = 0;
    bool found = false;
    for (uint32_t i = 0; i < tMap->GetCount() && !found; ++i) {
        const VIndexSubIndex& e = tMap->GetEntry(static_cast<int>(i));
        if (MapsChannel(e, sender))
            found = true;
        else
            offset += e.GetLength();
    }
    if (!found)
        return false;
    // R: the receive PDO with T's key, else a free one when allowed.
    const uint32_t length = Bits(receiver);
    int rn = -1;
    for (int n = 0; n < canopen::kPdoCountMax && rn < 0; ++n)
        if (CarriesKey(rx, n, *tCob))
            rn = n;
    VPDOCobId* newCob = nullptr;
    if (rn < 0) {
        if (!allowNew)
            return false;
        VReport scratch;
        VReport* keep = rx.mReport;
        rx.mReport = &scratch;
        const VMapPdo free = rx.FindFreePdo(false, tCob->GetTransmissionType());
        rx.mReport = keep;
        newCob = free.cobId;
        if (!free.key.IsValid() || !newCob)
            return false;
        rn = VMapStruct::PdoNumberOfIndex(free.key.GetIndex());
    }
    VPDOMapping& r = rx.RxMappings().At(rn);
    if (newCob && apply)
        r.Clear();
    const uint32_t count = newCob ? 0 : r.GetCount();
    // Walk R up to the offset.
    uint32_t bits = 0;
    uint32_t i = 0;
    while (i < count && bits < offset)
        bits += r.GetEntry(static_cast<int>(i++)).GetLength();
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
        copy.GetEntry(static_cast<int>(copy.GetCount())).SetMappingValue(MappingValueOf(receiver));
        copy.SetCount(copy.GetCount() + 1);
        r = copy;
    } else {
        // Dummies at the offset that cover exactly the receiver's length.
        uint32_t covered = 0;
        uint32_t j = i;
        while (j < count && IsDummy(r.GetEntry(static_cast<int>(j))) && covered < length)
            covered += r.GetEntry(static_cast<int>(j++)).GetLength();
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

bool VEstablishRun::AppendToExistingPdo(VCnxn& link, VChannel* sender, VChannel* receiver) {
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
    const uint32_t senderBits = Bits(sender);
    // The second attempt lets the receiver have a free receive PDO.
    for (bool allowNew : {false, true}) {
        const VIndexSubIndex t = mMap.FindMappedPdo(sender->GetIndexSubIndex(), true, type);
        if (t.IsValid() && FitReceiver(t, sender, receiver, *rx, allowNew, true))
            return true;
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            VPDOMapping* tMap = mMap.TxMappings().Peek(n);
            VPDOCobId& tCob = mMap.TxComPar(n).mCobId;
            if (!tMap || !tMap->IsDefined() || !tCob.IsValid() || tMap->GetCount() == 0 ||
                tMap->GetCount() >= kMaxPdoMapEntries ||
                !TypesFit(tCob.GetTransmissionType(), type))
                continue;
            const uint32_t bits = MappedBits(*tMap);
            if (senderBits == 0 || bits + senderBits > kMaxPdoBits ||
                !PdoChangeable(mMap, true, n, tMap->GetCount() + 1))
                continue;
            // The sender at T's end; the receiver must fit, and every other receiver of T's
            // key take the sender's bits as a gap.
            const VIndexSubIndex tKey(PdoMapIndex(true, n), 0, false);
            const uint32_t count = tMap->GetCount();
            tMap->GetEntry(static_cast<int>(count)).SetMappingValue(MappingValueOf(sender));
            tMap->SetCount(count + 1);
            if (FitReceiver(tKey, sender, receiver, *rx, allowNew, false) &&
                OtherReceiversTakeGap(others, tCob, bits, bits + senderBits)) {
                PadOtherReceivers(others, tCob, bits + senderBits);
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
