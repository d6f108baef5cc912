#include "linking/pdomap/map_struct.h"
#include "model/channel/channel_report.h"

#include "base/lang/resstr.h"
#include "base/diag/assertion.h"
#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"

#include <algorithm>
#include <cctype>

namespace {

/// A text that starts with a number ("%i" forms) as that number.
bool ReadNumber(const std::string& text, uint32_t& value) {
    VIntText n = ReadIntPrefix(text);
    if (!n.mFound || !n.Fits32())
        return false;
    value = static_cast<uint32_t>(n.Signed());
    return true;
}

std::string UpperTrimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsCSpace(s[b]))
        ++b;
    while (e > b && IsCSpace(s[e - 1]))
        --e;
    std::string out = s.substr(b, e - b);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

/// The mapping count a sub 0 gives: its stored value, or its default for the node's id.
uint32_t MappingCount(const VChannel* sub0, bool fromDefault, const VChannelOwner& node) {
    uint32_t n = 0;
    if (fromDefault) {
        const std::optional<int32_t> byDefault = ReadEntryDefault(sub0, node);
        n = byDefault ? static_cast<uint32_t>(*byDefault) : 0;
    } else {
        n = ReadEntryNumber(sub0).value_or(0);
    }
    return std::min(n, kMaxPdoMapEntries);
}

bool SameObject(uint32_t mappingValue, const VIndexSubIndex& object) {
    return MappingIndex(mappingValue) == object.GetIndex() &&
           MappingSubIndex(mappingValue) == object.GetSubIndex();
}

} // namespace

VMapStruct::VMapStruct(VPdoMapNode* node, VCnxnMgr* mgr, VReport* report)
    : mNode(node), mMgr(mgr ? mgr : &gCnxnMgr), mReport(report ? report : &gReport) {
    V_ASSERT_FATAL(node != nullptr);
}

void VMapStruct::ReadFromNode() {
    mNode->GetPdoCounts(mRxCount, mTxCount);
    for (bool transmit : {false, true}) {
        const std::vector<VChannel*> maps = CollectPdoMapObjects(&Owner(), transmit);
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            const VChannel* sub0 = SubEntry(maps[static_cast<size_t>(n)], 0);
            if (sub0 && sub0->IsChangeable())
                Mappings(transmit).At(n).SetDefined(true);
        }
    }
}

int VMapStruct::PdoNumberOfIndex(uint16_t index) {
    if (canopen::IsPdoParam(index))
        return (index - canopen::kIdxPdoParamFirst) % canopen::kPdoCountMax;
    return -1;
}

bool VMapStruct::IsTransmitIndex(uint16_t index) {
    return canopen::IsTxPdoComm(index) || canopen::IsTxPdoMap(index);
}

VPDOMapping* VMapStruct::GetMapping(uint16_t index) {
    const int n = PdoNumberOfIndex(index);
    if (index == 0 || n < 0)
        return nullptr;
    return &Mappings(IsTransmitIndex(index)).At(n);
}

VPDOCobId* VMapStruct::GetCommParCobId(const VIndexSubIndex& key) {
    const int n = PdoNumberOfIndex(key.GetIndex());
    if (n < 0)
        return nullptr;
    return &ComPar(IsTransmitIndex(key.GetIndex()), n).mCobId;
}

VIndexSubIndex VMapStruct::FindMappedPdo(const VIndexSubIndex& object, bool transmit,
                                         const VPDOTransmissionType& type) {
    VPDOMappings& maps = Mappings(transmit);
    for (int n = 0; n < canopen::kPdoCountMax; ++n) {
        const VPDOMapping* m = maps.Peek(n);
        if (!m || !m->IsDefined())
            continue;
        const VPDOCobId& cob = ComPar(transmit, n).mCobId;
        if (cob.IsValid() && !cob.GetTransmissionType().IsCompatible(
                                 type, VPDOTransmissionType::kDirectionEventOnly, true))
            continue;
        for (uint32_t i = 0; i < m->GetCount(); ++i) {
            const VIndexSubIndex& e = m->GetEntry(static_cast<int>(i));
            if (e.GetIndex() == object.GetIndex() && e.GetSubIndex() == object.GetSubIndex())
                return VIndexSubIndex(PdoMapIndex(transmit, n), static_cast<uint8_t>(i + 1), true);
        }
    }
    return VIndexSubIndex();
}

VIndexSubIndex VMapStruct::FindPdoMappingObject(const VChannelOwner& node,
                                                const VPdoSearch& search) {
    const VIndexSubIndex& object = search.object;
    const bool transmit = search.transmit;
    const VPDOTransmissionType& type = search.type;
    const std::vector<VChannel*> maps = CollectPdoMapObjects(&node, transmit);
    for (int pass = 0; pass < (search.defaultCounts ? 2 : 1); ++pass) {
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            const uint16_t mapIndex = PdoMapIndex(transmit, n);
            const VChannel* mapObject = maps[static_cast<size_t>(n)];
            const VChannel* sub0 = SubEntry(mapObject, 0);
            if (!sub0)
                continue;
            const uint32_t count = MappingCount(sub0, pass == 1, node);
            for (uint32_t s = 1; s <= count; ++s) {
                const std::optional<uint32_t> value =
                    ReadEntryNumber(SubEntry(mapObject, static_cast<uint8_t>(s)));
                if (!value || !SameObject(*value, object))
                    continue;
                const uint16_t comm = CommIndexOfMap(mapIndex);
                const VChannel* sub2 = FindNodeEntry(&node, comm, kPdoTransTypeSub);
                bool fits = !sub2 || sub2->IsChangeable();
                if (!fits)
                    if (const std::optional<uint32_t> old = ReadEntryNumber(sub2))
                        fits = VPDOTransmissionType(*old).IsCompatible(
                            type, VPDOTransmissionType::kDirectionEventOnly, false);
                if (fits && transmit && type.GetEventTimer() != 0) {
                    const VChannel* sub5 = FindNodeEntry(&node, comm, kPdoEventTimerSub);
                    fits = sub5 &&
                           (sub5->IsChangeable() || ReadEntryNumber(sub5) == type.GetEventTimer());
                }
                if (fits)
                    return VIndexSubIndex(mapIndex, static_cast<uint8_t>(s), true);
            }
        }
    }
    return VIndexSubIndex();
}

VMapPdo VMapStruct::FindFreePdo(bool transmit, const VPDOTransmissionType& type, FreePdoKey key) {
    const int count = std::min<int>(canopen::kPdoCountMax, transmit ? mTxCount : mRxCount);
    if (count <= 0) {
        std::string text;
        VResStr a(kResNoPdoOfNode), b(transmit ? kResNoPdoTransmit : kResNoPdoReceive),
            c(kResNoPdoTail);
        text = std::string(a.GetText()) + b.GetText() + c.GetText();
        ReportNode(*mReport, &Owner());
        mReport->Add(1, text);
        mReport->NewLine();
        return {};
    }
    const bool canAdd = mNode->CanAddPdos();
    auto unusedInMap = [&](int n) {
        const VPDOMapping* m = Mappings(transmit).Peek(n);
        return !ComPar(transmit, n).mCobId.IsValid() && (!m || m->GetCount() == 0);
    };
    const std::vector<VChannel*> maps = CollectPdoMapObjects(&Owner(), transmit);
    int chosen = -1;
    for (int n = 0; n < count && chosen < 0; ++n) {
        const VChannel* object = maps[static_cast<size_t>(n)];
        bool candidate = false;
        if (object) {
            const VChannel* sub0 = SubEntry(object, 0);
            candidate = !sub0 || ReadEntryNumber(sub0).value_or(0) == 0;
        } else {
            candidate = canAdd;
        }
        if (candidate && unusedInMap(n))
            chosen = n;
    }
    for (int n = 0; n < count && chosen < 0; ++n) {
        const VChannel* object = maps[static_cast<size_t>(n)];
        const VChannel* sub0 = SubEntry(object, 0);
        const bool changeable =
            object ? (sub0 ? sub0->IsChangeable() : object->IsChangeable()) : canAdd;
        if (changeable && unusedInMap(n))
            chosen = n;
    }
    if (chosen < 0)
        return {};
    VPDOCommPar& par = ComPar(transmit, chosen);
    if (key == FreePdoKey::New)
        par.mCobId = mMgr->NewKey(type);
    VMapPdo free;
    free.key = VIndexSubIndex(PdoMapIndex(transmit, chosen), 0, false);
    free.cobId = &par.mCobId;
    return free;
}

VMapPdo VMapStruct::FindPdoForChannel(const VPdoSearch& search) {
    VMapPdo found;
    // A PDO of this map that maps the object already.
    if (!search.skipMap) {
        VIndexSubIndex k = FindMappedPdo(search.object, search.transmit, search.type);
        if (k.IsValid()) {
            found.alreadyMapped = true;
            found.cobId = GetCommParCobId(k);
            found.mapping = GetMapping(k.GetIndex());
            if (!found.mapping || !found.cobId) {
                mReport->Add(1, VResStr(kResNoMapping));
                mReport->NewLine();
                return found;
            }
            found.key = k;
            return found;
        }
    }
    // A PDO that the node's own mapping objects map the object in, unless it is in use.
    VIndexSubIndex k = FindPdoMappingObject(search);
    if (k.IsValid() && search.singleEntryOnly) {
        if (ReadEntryNumber(FindNodeEntry(&Owner(), k.GetIndex(), 0)) != 1u)
            k.Clear();
    }
    if (k.IsValid()) {
        VPDOCobId* c = GetCommParCobId(k);
        if (!c) {
            mReport->Add(1, VResStr(kResNoCommPar));
            mReport->NewLine();
            mReport->Add(1, VResStr(kResNoMapping));
            mReport->NewLine();
            return found;
        }
        if (!c->IsValid()) {
            found.cobId = c;
            found.mapping = GetMapping(k.GetIndex());
            found.key = k;
            return found;
        }
    }
    // A free PDO.
    found = FindFreePdo(search.transmit, search.type);
    if (found.key.IsValid())
        found.mapping = GetMapping(found.key.GetIndex());
    return found;
}

bool VMapStruct::CompareMappings(const VPDOMapping& send, const VPDOMapping& receive,
                                 const VChannel* sender, const VChannel* receiver) {
    V_ASSERT_FATAL(sender != nullptr);
    V_ASSERT_FATAL(receiver != nullptr);
    const uint32_t n = std::min(send.GetCount(), receive.GetCount());
    for (uint32_t i = 0; i < n; ++i) {
        const VIndexSubIndex& s = send.GetEntry(static_cast<int>(i));
        const VIndexSubIndex& r = receive.GetEntry(static_cast<int>(i));
        if (s.GetLength() != 0 && r.GetLength() != 0 && s.GetLength() != r.GetLength()) {
            mReport->Add(1, VResStr(kResLengthMismatch));
            mReport->NewLine();
            return false;
        }
        if (SameObject(s.GetKey(), sender->GetIndexSubIndex()))
            return SameObject(r.GetKey(), receiver->GetIndexSubIndex());
    }
    return false;
}

bool VMapStruct::UpdateEntryAllowed(VChannel* entry, const std::string& newValue) {
    if (!entry)
        return false;
    if (entry->IsChangeable())
        return true;
    const std::string& oldValue = entry->GetValue().GetParameterValue();
    const std::string a = UpperTrimmed(oldValue);
    const std::string b = UpperTrimmed(newValue);
    uint32_t va = 0, vb = 0;
    const bool numbers = ReadNumber(a, va) && ReadNumber(b, vb);
    if (a == b || (numbers && va == vb))
        return false;
    int count = 1;
    const uint16_t index = entry->GetIndex();
    if (canopen::IsPdoMap(index) && entry->GetSubIndex() != 0 && numbers &&
        MappedObject(va) == MappedObject(vb))
        count = 0; // only the length differs
    if (canopen::IsPdoComm(index) && entry->GetSubIndex() == kPdoTransTypeSub && numbers) {
        const int direction = canopen::IsTxPdoComm(index) ? 0 : 1;
        if (VPDOTransmissionType(va).IsCompatible(VPDOTransmissionType(vb), direction, false))
            count = 0;
    }
    ReportChannel(*mReport, *entry, true);
    mReport->Add(count, ": " + oldValue + " -/-> " + newValue + "\n");
    return false;
}

void VMapStruct::FillMappingLength(VIndexSubIndex& entry) {
    if (!entry.IsValid() || entry.GetLength() != 0)
        return;
    const uint32_t bits = mNode->GetBitLengthAt(entry);
    if (bits > 0 && bits <= 0xFF)
        entry.SetMappingValue(WithMappingBits(entry.GetKey(), bits));
}

bool VMapStruct::CheckObjects() const {
    bool ok = Check() && mEndMark.Check();
    for (int n = 0; n < canopen::kPdoCountMax; ++n) {
        ok = mRxComPar[static_cast<size_t>(n)].Check() && ok;
        ok = mTxComPar[static_cast<size_t>(n)].Check() && ok;
        if (const VPDOMapping* m = mRxMappings.Peek(n))
            ok = m->Check() && ok;
        if (const VPDOMapping* m = mTxMappings.Peek(n))
            ok = m->Check() && ok;
    }
    return ok;
}
