// The identifier steps of a node's PDO map: placing the keys in the identifier
// table, resolving them, and keeping the identifiers the nodes already use.

#include "base/lang/resstr.h"
#include "model/channel/channel_report.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"

#include <algorithm>

namespace {

constexpr int kNoLinkPriority = 1000;

/// The entry when its value reads as a number other than 0, else null.
const VChannel* NonZeroOrNull(const VChannel* entry) {
    return HasNonZeroCobId(entry) ? entry : nullptr;
}

/// What the links of a PDO's mapped objects ask of its identifier.
struct IdentifierWish {
    int priority = kNoLinkPriority; ///< the lowest priority class of the links
    VPDOTransmissionType type;      ///< the type of the last link (else the PDO's own)
    /// The COB-ID entry whose identifier the PDO asks for: its own, or a partner PDO's that
    /// cannot change; null when none holds a number other than 0.
    const VChannel* cobIdEntry = nullptr;
};

IdentifierWish WishOfPdo(VMapStruct& map, bool transmit, int n) {
    VChannelOwner& owner = map.Owner();
    VReport& report = map.Report();
    IdentifierWish wish;
    wish.cobIdEntry = NonZeroOrNull(FindNodeEntry(&owner, PdoCommIndex(transmit, n), kPdoCobIdSub));
    wish.type = map.ComPar(transmit, n).mCobId.GetTransmissionType();
    const VPDOMapping* m = map.Mappings(transmit).Peek(n);
    for (uint32_t i = 0; m && i < m->GetCount(); ++i) {
        const VIndexSubIndex& e = m->GetEntry(static_cast<int>(i));
        if (!e.IsValid()) {
            report.Add(1, FormatAssertion("entry.IsValid()", __FILE__, __LINE__));
            report.NewLine();
            continue;
        }
        VNodeCnxnIterator it(&map.Manager(), &owner);
        while (VCnxn* link = it.Next()) {
            const VChannel* mine = link->GetChannelOnNode(&owner);
            if (!mine || mine->GetIndex() != e.GetIndex() || mine->GetSubIndex() != e.GetSubIndex())
                continue;
            wish.priority = std::min(wish.priority,
                                     static_cast<int>(link->GetTransmissionType().GetPriority()));
            wish.type = link->GetTransmissionType();
            // The partner's node maps the partner in a PDO of its own: its COB-ID is wanted
            // when the PDO has none or it cannot change.
            const VChannel* partner = link->GetPartnerOnNode(&owner);
            if (!partner || !partner->GetOwner() || partner->GetOwner() == &owner)
                continue;
            const VChannelOwner& other = *partner->GetOwner();
            const VIndexSubIndex k =
                VMapStruct::FindPdoMappingObject(other, {.object = partner->GetIndexSubIndex(),
                                                         .transmit = !transmit,
                                                         .type = wish.type,
                                                         .defaultCounts = true});
            if (!k.IsValid())
                continue;
            const VChannel* otherSub1 =
                NonZeroOrNull(FindNodeEntry(&other, CommIndexOfMap(k.GetIndex()), kPdoCobIdSub));
            if (otherSub1 && (!wish.cobIdEntry || !otherSub1->IsChangeable()))
                wish.cobIdEntry = otherSub1;
        }
    }
    return wish;
}

} // namespace

void VMapStruct::AllocateCobIdOfPdo(bool transmit, int n, bool firstPass) {
    VPDOCommPar& par = ComPar(transmit, n);
    if (!par.mCobId.IsValid())
        return;
    const IdentifierWish wish = WishOfPdo(*this, transmit, n);
    if (firstPass && !wish.cobIdEntry)
        return;
    mMgr->AllocateCobId(wish.cobIdEntry, par.mCobId, wish.priority, wish.type, *mReport);
}

void VMapStruct::AllocateCobIds() {
    for (bool firstPass : {true, false}) {
        for (int n = 0; n < canopen::kPdoCountMax; ++n)
            AllocateCobIdOfPdo(true, n, firstPass);
        V_ASSERT(CheckObjects());
        for (int n = 0; n < canopen::kPdoCountMax; ++n)
            AllocateCobIdOfPdo(false, n, firstPass);
        V_ASSERT(CheckObjects());
    }
}

void VMapStruct::ResolveCobIds() {
    for (bool transmit : {true, false}) {
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            VPDOCobId& cob = ComPar(transmit, n).mCobId;
            if (!cob.IsValid())
                continue;
            mMgr->LookupCobId(cob);
            if (cob.IsValid()) {
                // A COB-ID entry the write-back cannot change must already hold the identifier
                // (a reserved or taken one gave the PDO another): else the sender and its
                // receivers would be written with different identifiers. Found here, the
                // difference stops the write-back instead of being met half-way through it.
                VChannel* entry = FindNodeEntry(&Owner(), PdoCommIndex(transmit, n), kPdoCobIdSub);
                if (entry && !entry->IsChangeable() && Mappings(transmit).IsDefined(n))
                    UpdateEntryAllowed(entry, HexPrefixed(cob.GetValue()));
                continue;
            }
            mReport->Add(1, "[DBT]: ");
            ReportNode(*mReport, &Owner());
            mReport->Add(0, VResStr(kResNoFreeCobId));
            mReport->Add(0, HexLower(PdoCommIndex(transmit, n)));
            mReport->NewLine();
        }
    }
}

namespace {

/// One side of a link: copies the node's mapping of the PDO into the map and keeps the
/// node's COB-ID of it. True when the identifier was kept.
bool KeepSide(VCnxnMgr& mgr, VMapStruct& map, uint16_t pdoIndex, const VCnxn& link) {
    VChannelOwner& owner = map.Owner();
    const uint16_t mapIndex = MapIndexOfComm(pdoIndex);
    if (const VChannel* sub0 = FindNodeEntry(&owner, mapIndex, 0)) {
        VPDOMapping* mapping = map.GetMapping(pdoIndex);
        if (mapping) {
            VIntText n = ReadIntPrefix(sub0->GetValue().GetParameterValue());
            uint32_t count = 0;
            if (n.mFound && n.Fits32() && !n.mNegative)
                count = std::min(static_cast<uint32_t>(n.Signed()), kMaxPdoMapEntries);
            mapping->SetCount(count);
            for (uint32_t i = 0; i < count; ++i) {
                const VChannel* e = FindNodeEntry(&owner, mapIndex, static_cast<uint8_t>(i + 1));
                VIntText v = ReadIntPrefix(e ? e->GetValue().GetParameterValue() : "");
                VIndexSubIndex& entry = mapping->GetEntry(static_cast<int>(i));
                if (v.mFound && v.Fits32())
                    entry.SetMappingValue(static_cast<uint32_t>(v.Signed()));
                else
                    entry.Clear();
            }
        }
    }
    VPDOCobId cob;
    if (!ReadCobIdEntry(FindNodeEntry(&owner, pdoIndex, kPdoCobIdSub), cob) || !cob.IsValid() ||
        cob.GetId() >= static_cast<uint32_t>(kMaxPDO))
        return false;
    cob.SetTransmissionType(link.GetTransmissionType());
    VPDOCobId* par = map.GetCommParCobId(VIndexSubIndex(pdoIndex, 0, false));
    if (!par || !mgr.GetTable().KeepCobId(cob, cob))
        return false; // reserved, or used by another PDO: a new identifier is allocated
    *par = cob;
    return true;
}

} // namespace

void KeepExistingCobIds(VCnxnMgr& mgr, const VMapOfNode& mapOf) {
    if (!mapOf)
        return;
    VCnxnIterator it(&mgr);
    while (VCnxn* link = it.Next()) {
        if (!link->IsComplete() || link->IsAssigned() ||
            (link->GetSenderPdo() == 0 && link->GetReceiverPdo() == 0))
            continue;
        bool kept = false;
        if (link->GetSenderPdo() != 0)
            if (VMapStruct* map = mapOf(link->GetSrc()->GetOwner()))
                kept = KeepSide(mgr, *map, link->GetSenderPdo(), *link) || kept;
        if (link->GetReceiverPdo() != 0)
            if (VMapStruct* map = mapOf(link->GetDst()->GetOwner()))
                kept = KeepSide(mgr, *map, link->GetReceiverPdo(), *link) || kept;
        if (kept)
            link->SetAssigned(true);
    }
}
