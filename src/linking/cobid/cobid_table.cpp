#include "linking/cobid/cobid_table.h"
#include "model/channel/channel_report.h"
#include "res/res_ids.h"

#include "base/lang/resstr.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cobid/dbt_file.h"
#include "linking/netaccess/link_network.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "base/memini/memini.h"
#include "include/canopen/cob_id.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kLastPredefinedNode = 126;

bool IsAllocatable(uint32_t id) {
    return id >= kFirstAllocId && id <= kLastAllocId;
}

/// The internal-error line of the report: counted, so nothing is written back.
void ReportInternal(VReport& report, const char* what, int line) {
    report.Add(1, FormatAssertion(what, __FILE__, line));
    report.NewLine();
}

} // namespace

VPDOCobId MakePdoCobId(uint32_t id, bool remoteAllowed, bool extended,
                       const VPDOTransmissionType& type) {
    VPDOCobId c;
    c.Set(id, remoteAllowed, extended);
    c.SetTransmissionType(type);
    return c;
}

uint32_t PredefinedCobIdBase(uint16_t commIndex) {
    for (bool transmit : {false, true}) {
        const uint16_t first = PdoCommIndex(transmit, 0);
        if (commIndex >= first && commIndex < first + canopen::kPredefinedPdoCount)
            return canopen::PredefinedPdoCobBase(transmit, commIndex - first);
    }
    return 0;
}

VCobIdTable::VCobIdTable() {
    Clear();
}

void VCobIdTable::Clear() {
    for (auto& s : mSlots)
        s.Clear();
    mKeyIndex.clear();
}

const VPDOAssign& VCobIdTable::GetSlot(int i) const {
    V_ASSERT_FATAL(i >= 0 && i < kMaxPDO);
    return mSlots[static_cast<size_t>(i)];
}

void VCobIdTable::SetSlot(uint32_t i, const VPDOCobId& key, const VPDOCobId& cobId) {
    VPDOAssign& slot = mSlots[i];
    if (slot.mKey.IsValid()) {
        auto it = mKeyIndex.find(slot.mKey.GetValue());
        if (it != mKeyIndex.end()) {
            it->second.erase(static_cast<uint16_t>(i));
            if (it->second.empty())
                mKeyIndex.erase(it);
        }
    }
    slot.mKey = key;
    slot.mCobId = cobId;
    if (key.IsValid())
        mKeyIndex[key.GetValue()].insert(static_cast<uint16_t>(i));
}

int VCobIdTable::FindKey(const VPDOCobId& key) const {
    if (!key.IsValid())
        return -1;
    auto it = mKeyIndex.find(key.GetValue());
    if (it == mKeyIndex.end() || it->second.empty())
        return -1;
    return *it->second.begin();
}

VPDOCobId VCobIdTable::NewKey(const VPDOTransmissionType& type) {
    do {
        ++mKeyCounter;
    } while (mKeyCounter < kMaxPDO && mSlots[mKeyCounter].mKey.IsValid());
    return MakePdoCobId(mKeyCounter, true, mKeyCounter >= kMaxPDO, type);
}

bool VCobIdTable::Reserve(uint32_t id) {
    if (id == 0 || id >= kMaxPDO || mSlots[id].IsUsed())
        return false;
    VPDOCobId c;
    c.Set(id, true, false);
    SetSlot(id, VPDOCobId(), c);
    return true;
}

void VCobIdTable::LoadReservedIds(const std::filesystem::path& projectDir) {
    Clear();
    std::unique_ptr<VMemIniFile> file(
        MemIniOpen((projectDir / kDBTFileName).string(), kMemIniReadOnly));
    if (!file)
        return;
    VSection* section = file->FindSection(kDBTSection);
    if (!section)
        return;
    const int64_t count = section->GetInt(kDBTCountKey, 0);
    for (const std::string& value : ReadNumberedValues(section, count, SIZE_MAX)) {
        VReservedIdText r = ReadReservedIdText(value);
        if (r.mKind == VReservedIdText::kNone)
            continue;
        if (r.mKind == VReservedIdText::kOutOfRange) {
            VResStr text(kResDBTIdTooLarge);
            LinkMessage(0, std::string(text.GetText()) + value + "\n");
            continue;
        }
        // The slot counts as used whatever flags the entry carries: a reserved
        // identifier is never handed out.
        VPDOCobId c = VPDOCobId::FromValue(r.mValue & ~VPDOCobId::kInvalid);
        SetSlot(r.mId, VPDOCobId(), c);
    }
}

bool VCobIdTable::KeepCobId(const VPDOCobId& cobId, const VPDOCobId& key) {
    if (!cobId.IsValid() || !key.IsValid())
        return false;
    const uint32_t id = cobId.GetId();
    if (id == 0 || id >= kMaxPDO)
        return false;
    const VPDOAssign& slot = mSlots[id];
    if (slot.IsUsed() && slot.mKey.GetValue() != key.GetValue())
        return false; // reserved, or another PDO's identifier
    SetSlot(id, key, cobId);
    return true;
}

int VCobIdTable::FindFreeUp(uint32_t first, uint32_t last) const {
    for (uint32_t i = first; i <= last && i < kMaxPDO; ++i)
        if (!mSlots[i].IsUsed())
            return static_cast<int>(i);
    return -1;
}

namespace {

/// The identifier a PDO's COB-ID entry asks for.
struct WantedCobId {
    VPDOCobId cobId;    ///< not valid when the entry asks for none
    bool fixed = false; ///< the entry cannot change, or its PDO carries the PDO mark
    const VChannel* entry = nullptr;
};

/// The entry's identifier when it reads as a number other than 0; a disabled PDO of the
/// predefined set asks for its predefined identifier.
WantedCobId ReadWantedCobId(const VChannel* cobIdEntry) {
    WantedCobId wanted;
    if (!cobIdEntry || !HasNonZeroCobId(cobIdEntry))
        return wanted;
    wanted.entry = cobIdEntry;
    const VChannel* comm = FindParentObject(cobIdEntry);
    wanted.fixed = !cobIdEntry->IsChangeable() || (comm && comm->HasPdoMark());
    ReadCobIdEntry(cobIdEntry, wanted.cobId);
    const uint32_t base = PredefinedCobIdBase(cobIdEntry->GetIndex());
    const VChannelOwner* node = cobIdEntry->GetOwner();
    if (!wanted.cobId.IsValid() && base != 0 && node && node->GetNodeId().IsValid())
        wanted.cobId.Set(base + node->GetNodeId().GetId(), true, false);
    return wanted;
}

} // namespace

void VCobIdTable::AllocateCobId(const VChannel* cobIdEntry, const VPDOCobId& key, int priority,
                                const VPDOTransmissionType& type, VReport& report) {
    if (!key.IsValid()) {
        ReportInternal(report, "key.IsValid()", __LINE__);
        return;
    }
    if (IsPlaced(key, report))
        return;
    const int prio = std::clamp(priority, kLowestClass, kHighestClass);
    V_ASSERT_FATAL(prio >= 2 && prio <= 5);
    WantedCobId wanted = ReadWantedCobId(cobIdEntry);
    // An identifier outside the allocatable range is not wanted, unless the entry fixes it,
    // which is warned about.
    if (wanted.cobId.IsValid() && !IsAllocatable(wanted.cobId.GetId())) {
        if (!wanted.fixed) {
            wanted.cobId.Invalidate();
        } else {
            report.Add(0, "!!! WARNING !!!!\n");
            VReportIndent indent(report);
            ReportChannel(report, *wanted.entry, true);
            report.Add(0, VResStr(kResFixedOutsideRange));
            report.NewLine();
        }
    }
    if (PlaceWanted(wanted.cobId, key, type))
        return;
    PlaceInClassBlock(key, prio, type, report);
}

bool VCobIdTable::IsPlaced(const VPDOCobId& key, VReport& report) const {
    const int placed = FindKey(key);
    if (placed < 0)
        return false;
    if (!mSlots[static_cast<size_t>(placed)].mCobId.IsValid())
        ReportInternal(report, "mTable[i].mCobId.IsValid()", __LINE__);
    return true;
}

bool VCobIdTable::PlaceWanted(const VPDOCobId& wanted, const VPDOCobId& key,
                              const VPDOTransmissionType& type) {
    if (!wanted.IsValid() || wanted.GetId() >= kMaxPDO || mSlots[wanted.GetId()].IsUsed())
        return false;
    VPDOCobId c = wanted;
    c.SetTransmissionType(type);
    SetSlot(wanted.GetId(), key, c);
    return true;
}

void VCobIdTable::PlaceInClassBlock(const VPDOCobId& key, int prio,
                                    const VPDOTransmissionType& type, VReport& report) {
    const uint32_t block = static_cast<uint32_t>(prio) * kClassBlockSize;
    int found = FindFreeUp(block + 1, block + kClassBlockSize);
    if (found < 0 && prio != kLowestClass)
        found = FindFreeUp(kAsyncBlockFirst, kLastAllocId);
    if (found < 0)
        found = FindFreeUp(kFirstAllocId, kLastAllocId);
    if (found < 0)
        return; // unplaced: the resolution step reports it
    V_ASSERT_FATAL(found > 0 && found < kMaxPDO);
    if (!IsAllocatable(static_cast<uint32_t>(found)))
        ReportInternal(report, "foundIndex>0x180&&foundIndex<1321", __LINE__);
    SetSlot(static_cast<uint32_t>(found), key,
            MakePdoCobId(static_cast<uint32_t>(found), true, false, type));
}

void VCobIdTable::LookupCobId(VPDOCobId& cobId) const {
    const int slot = FindKey(cobId);
    if (slot < 0) {
        cobId.Invalidate();
        return;
    }
    cobId = mSlots[static_cast<size_t>(slot)].mCobId;
}

VPDOCobId VCobIdTable::AllocPredefinedCobId(uint32_t wanted, int nodeId, uint16_t commIndex) {
    VPDOCobId result;
    const uint32_t base = PredefinedCobIdBase(commIndex);
    if (nodeId >= 1 && nodeId <= kLastPredefinedNode && base != 0) {
        const uint32_t id = base + static_cast<uint32_t>(nodeId);
        if (IsAllocatable(id) && Reserve(id)) {
            result.Set(id, true, false);
            result.Invalidate();
            return result;
        }
    }
    const uint32_t wantedId = wanted & VPDOCobId::kIdMask;
    if (IsAllocatable(wantedId) && !mSlots[wantedId].IsUsed()) {
        SetSlot(wantedId, VPDOCobId(), VPDOCobId::FromValue(wanted & ~VPDOCobId::kInvalid));
        return VPDOCobId::FromValue(wanted | VPDOCobId::kInvalid);
    }
    for (uint32_t id = kLastAllocId; id >= kFirstAllocId; --id) {
        if (Reserve(id)) {
            result.Set(id, true, false);
            result.Invalidate();
            return result;
        }
    }
    result.Set(kNoFreeCobId, true, false);
    result.Invalidate();
    return result;
}
