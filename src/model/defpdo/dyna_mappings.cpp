// Default PDO objects and dynamic mapping entries.

#include "model/defpdo/dyna_mappings.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/commrules/pdo_number.h"
#include "model/node/netnode.h"
#include "base/types/pdo_cob_id.h"
#include "base/util/hex.h"
#include "include/canopen/object_index.h"

#include <algorithm>
#include <vector>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

constexpr int kCompactBitTransType = 2;
constexpr int kCompactBitInhibit = 3;
constexpr int kCompactBitCompat = 4;
constexpr int kCompactBitEventTimer = 5;

VChannel* MakeEntry(VNetNode& node, uint16_t index, int sub, const char* name, AccessType access,
                    DataType type, const std::string& value,
                    ObjectCode objectType = ObjectCode::Var) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetName(name);
    ch->SetAccessType(access);
    ch->SetValue(type, value);
    ch->SetObjectType(objectType);
    ch->SetPdoMapping(0);
    return ch;
}

/// The communication object of a default PDO with its sub-objects.
void MakeCommObject(VNetNode& node, uint16_t index, bool receive) {
    VChannel* obj =
        MakeEntry(node, index, -1, receive ? "RxPDOComPar" : "TxPDOComPar", AccessType::ReadWrite,
                  DataType::PdoCommParameter, "", ObjectCode::Record);
    obj->SetObjFlags(obj->GetObjFlags() | kObjFlagMadeByProgram);
    node.InsertObject(obj);
    node.InsertObject(
        MakeEntry(node, index, 0, "NrOfEntries", AccessType::ReadOnly, DataType::Unsigned8, "2"));
    const uint32_t cob =
        NodeAllocateDefaultPdoCobId(node.GetNodeId().GetId(), index, VPDOCobId::kInvalid);
    node.InsertObject(MakeEntry(node, index, 1, "COB-ID", AccessType::ReadWrite,
                                DataType::Unsigned32, HexPrefixed(cob)));
    if (node.IsCompactPdoBitSet(kCompactBitTransType))
        node.InsertObject(MakeEntry(node, index, 2, "TransmissionType", AccessType::ReadWrite,
                                    DataType::Unsigned8, "255"));
    if (node.IsCompactPdoBitSet(kCompactBitInhibit))
        node.InsertObject(MakeEntry(node, index, 3,
                                    receive ? "InhibitTime_not_used" : "InhibitTime",
                                    AccessType::ReadWrite, DataType::Unsigned16, "0"));
    if (node.IsCompactPdoBitSet(kCompactBitCompat))
        node.InsertObject(MakeEntry(node, index, 4, "CompatibilityEntry", AccessType::ReadWrite,
                                    DataType::Unsigned8, ""));
    if (node.IsCompactPdoBitSet(kCompactBitEventTimer))
        node.InsertObject(MakeEntry(node, index, 5, "EventTimer", AccessType::ReadWrite,
                                    DataType::Unsigned16, "0"));
}

void MakeMappingObject(VNetNode& node, uint16_t index, bool receive) {
    node.InsertObject(MakeEntry(node, index, -1, receive ? "RxPDOMapping" : "TxPDOMapping",
                                AccessType::ReadWrite, DataType::PdoMapping, "",
                                ObjectCode::Record));
    node.InsertObject(MakeEntry(node, index, 0, "NrOfMappedObjects", AccessType::ReadWrite,
                                DataType::Unsigned8, "0"));
}

VChannel* MakeMappingEntry(VNetNode& node, uint16_t index, int k) {
    const std::string name = "mappedObj" + std::to_string(k);
    VChannel* e =
        MakeEntry(node, index, k, name.c_str(), AccessType::ReadWrite, DataType::Unsigned32, "0");
    e->SetObjFlags(e->GetObjFlags() | kObjFlagMadeByProgram);
    return e;
}

/// 64 / granularity (64 for granularity 0), within 0..64.
int EntryBound(const VNetNode& node) {
    const uint32_t fac = node.MapFac().GetFac();
    const uint32_t n =
        fac == 0 ? VDynaMappings::kMaxMappingEntries : VDynaMappings::kMaxMappingEntries / fac;
    return std::clamp<int>(static_cast<int>(n), 0, VDynaMappings::kMaxMappingEntries);
}

int32_t ValueOf(const VChannel* ch, bool useDevice, bool& ok) {
    ok = false;
    if (ch == nullptr)
        return 0;
    return useDevice ? ch->GetValue().GetDeviceValueAsInt(ok)
                     : ch->GetValue().GetParameterValueAsInt(ok);
}

/// The mapped count of a mapping object (0 when sub-index 0 is missing or not a number).
int32_t MappedCount(const VChannel& obj, bool useDevice) {
    bool ok = false;
    const int32_t n = ValueOf(obj.FindElementBySubIndex(0), useDevice, ok);
    return ok ? n : 0;
}

/// Removes and destroys the changeable sub-objects above the count; true when one was.
bool RemoveAbove(VNetNode& node, VChannel& obj, int32_t count) {
    bool removed = false;
    VChannelList* subs = obj.GetElements();
    if (subs == nullptr)
        return false;
    std::vector<VChannel*> drop;
    for (int i = 0; i < subs->GetSlotCount(); ++i)
        if (VChannel* s = subs->GetSlot(i))
            if (static_cast<int32_t>(s->GetSubIndex()) > count && s->IsChangeable())
                drop.push_back(s);
    for (VChannel* s : drop) {
        node.RemoveObject(s, true);
        removed = true;
    }
    return removed;
}

bool HasSubObjects(const VChannel& obj) {
    return obj.GetElements() != nullptr && obj.GetElements()->GetCount() > 0;
}

/// The node is of the kind that PDOs are added to. Unlike CanAddPdos this does not ask
/// whether room is left, so PDOs added earlier can still be cleaned up once every PDO the
/// node allows exists.
bool TakesAddedPdos(const VNetNode& node) {
    if (node.MapFac().GetFac() == kCONoMap || node.IsPdoParamLocked())
        return false;
    return node.SupportsDynamicChannels() || node.HasDeviceProfile(canopen::kProfileProgrammable) ||
           node.HasDeviceProfile(canopen::kProfileIec1131) ||
           node.GetHeader()->mCompactPdoGiven != 0;
}

std::vector<VChannel*> Objects(const VNetNode& node) {
    std::vector<VChannel*> v;
    const VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* c = list->GetSlot(i))
            v.push_back(c);
    return v;
}

} // namespace

bool VDynaMappings::IsDynamic(const VNetNode& node) {
    return node.MapFac().GetFac() != 0;
}

bool VDynaMappings::IsMappingIndex(uint16_t index) {
    return canopen::IsPdoMap(index);
}

bool VDynaMappings::CreateDefaultPdos(VNetNode& node) {
    if (node.CanAddPdos()) {
        VPDONumber n;
        n.ReadFromNode(node);
        VEDSHeader& h = *node.GetHeader();
        for (uint32_t i = canopen::kIdxRxPdoCommFirst;
             static_cast<int64_t>(h.mRxPdoParamsFound) < n.mRxTotal &&
             i <= canopen::kIdxRxPdoCommLast;
             ++i) {
            const auto index = static_cast<uint16_t>(i);
            if (node.FindObject(index, 0, false) != nullptr)
                continue;
            MakeCommObject(node, index, true);
            const auto map = static_cast<uint16_t>(index + canopen::kPdoMapOffset);
            if (node.FindObject(map, 0, false) == nullptr)
                MakeMappingObject(node, map, true);
            ++h.mRxPdoParamsFound;
        }
        for (uint32_t i = canopen::kIdxTxPdoCommFirst;
             static_cast<int64_t>(h.mTxPdoParamsFound) < n.mTxTotal &&
             i <= canopen::kIdxTxPdoCommLast;
             ++i) {
            const auto index = static_cast<uint16_t>(i);
            if (node.FindObject(index, 0, false) != nullptr)
                continue;
            MakeCommObject(node, index, false);
            const auto map = static_cast<uint16_t>(index + canopen::kPdoMapOffset);
            if (node.FindObject(map, 0, false) == nullptr)
                MakeMappingObject(node, map, false);
            ++h.mTxPdoParamsFound;
        }
    }
    bool added = false;
    if (IsDynamic(node))
        for (VChannel* obj : Objects(node))
            added = CreateMappingEntries(*obj) || added;
    return added;
}

bool VDynaMappings::CreateMappingEntries(VChannel& obj) {
    VNetNode* node = obj.GetNode();
    if (node == nullptr || !IsDynamic(*node) || obj.HasSubIndex() ||
        !IsMappingIndex(obj.GetIndex()))
        return false;
    const int n = EntryBound(*node);
    bool added = false;
    for (int k = 0; k <= n; ++k)
        if (obj.FindElementBySubIndex(static_cast<uint8_t>(k)) == nullptr) {
            node->InsertObject(MakeMappingEntry(*node, obj.GetIndex(), k));
            added = true;
        }
    return added;
}

bool VDynaMappings::TrimMapping(VChannel& given, bool useDeviceValue) {
    VNetNode* node = given.GetNode();
    if (node == nullptr || !IsDynamic(*node) || !IsMappingIndex(given.GetIndex()))
        return false;
    if (given.HasSubIndex() && given.GetSubIndex() != 0)
        return false;
    VChannel* obj = &given;
    if (given.HasSubIndex() || !HasSubObjects(given))
        obj = node->FindObject(given.GetIndex(), 0, false);
    if (obj == nullptr || !HasSubObjects(*obj))
        return false;
    const int32_t count = MappedCount(*obj, useDeviceValue);
    bool changed = RemoveAbove(*node, *obj, count);
    const int limit = std::min<int32_t>(std::max<int32_t>(count, 0), EntryBound(*node));
    for (int k = 0; k <= limit; ++k)
        if (obj->FindElementBySubIndex(static_cast<uint8_t>(k)) == nullptr) {
            node->InsertObject(MakeMappingEntry(*node, obj->GetIndex(), k));
            changed = true;
        }
    return changed;
}

bool VDynaMappings::RemoveSurplusEntries(VChannel& obj, bool useDeviceValue) {
    VNetNode* node = obj.GetNode();
    if (node == nullptr || !IsDynamic(*node) || obj.HasSubIndex() ||
        !IsMappingIndex(obj.GetIndex()) || !HasSubObjects(obj))
        return false;
    return RemoveAbove(*node, obj, MappedCount(obj, useDeviceValue));
}

bool VDynaMappings::CheckNodePdos(VNetNode& node, bool useDeviceValue) {
    bool removed = false;
    if (IsDynamic(node))
        for (VChannel* obj : Objects(node))
            removed = RemoveSurplusEntries(*obj, useDeviceValue) || removed;
    if (!TakesAddedPdos(node))
        return removed;
    for (bool again = true; again;) {
        again = false;
        for (VChannel* comm : Objects(node)) {
            const uint16_t index = comm->GetIndex();
            if (comm->HasSubIndex() || !canopen::IsPdoComm(index) ||
                (comm->GetObjFlags() & kObjFlagMadeByProgram) == 0)
                continue;
            VChannel* cobSub = comm->FindElementBySubIndex(1);
            if (cobSub == nullptr)
                continue;
            bool ok = false;
            const auto cob = static_cast<uint32_t>(ValueOf(cobSub, useDeviceValue, ok));
            if (ok && (cob & VPDOCobId::kInvalid) == 0)
                continue;
            VChannel* map =
                node.FindObject(static_cast<uint16_t>(index + canopen::kPdoMapOffset), 0, false);
            if (map == nullptr || MappedCount(*map, useDeviceValue) > 0)
                continue;
            VEDSHeader& h = *node.GetHeader();
            uint32_t& count =
                canopen::IsRxPdoComm(index) ? h.mRxPdoParamsFound : h.mTxPdoParamsFound;
            if (count > 0)
                --count;
            node.RemoveObject(map, true);
            node.RemoveObject(comm, true);
            removed = true;
            again = true;
            break;
        }
    }
    return removed;
}

bool VDynaMappings::IsBeyondMappedCount(const VNetNode& node, const VIndexSubIndex& key,
                                        bool useDeviceValue) {
    if (!key.IsValid() || !key.HasSubIndex() || key.GetSubIndex() == 0)
        return false;
    if (!IsDynamic(node) && !node.HasSupportedModules())
        return false;
    if (!IsMappingIndex(key.GetIndex()))
        return false;
    VChannel* obj = node.FindObject(key.GetIndex(), 0, false);
    const int32_t count = obj ? MappedCount(*obj, useDeviceValue) : 0;
    return count < static_cast<int32_t>(key.GetSubIndex());
}
