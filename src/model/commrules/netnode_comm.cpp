// The node's communication rules: identity, PDO capabilities, dummy entries,
// SYNC timing and default COB-IDs, PDO search and temporary object changes.

#include "base/gconfig/global_configuration.h"
#include "base/util/str_util.h"
#include "base/util/hex.h"
#include "model/channel/channel.h"
#include "model/channel/value_text.h"
#include "model/channel/chlist.h"
#include "model/commrules/pdo_number.h"
#include "model/node/netnode.h"
#include "base/types/pdo_cob_id.h"
#include "base/types/pdo_transmission_type.h"
#include "include/canopen/canopen_defs.h"
#include "include/canopen/object_index.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace {

using canopen::AccessType;
using canopen::DataType;

constexpr uint32_t kFirstEventType = 241;
constexpr uint32_t kLastEventType = 253;
constexpr uint32_t kLastSyncType = 240;
constexpr uint32_t kTempMarkAddedForCommit = 2; ///< dropped when the changes are kept
constexpr uint32_t kTempMarkAddedForRevert = 1; ///< dropped when the changes are undone
constexpr uint32_t kCobIdCompareMask = VPDOCobId::kIdMask | VPDOCobId::kFrame29;

/// The device file lets the dummy entry of the data type be mapped: DummyUsage has bit
/// (code - 1) set.
bool DummyAllowed(const VNetNode& node, uint32_t typeCode) {
    return (node.GetHeader()->mDummyUsage & (1u << (typeCode - 1))) != 0;
}

/// The mapping value of the first allowed dummy entry among the types (all of `bits` bits):
/// the type's index, sub-index 0 and the bits; 0 when none is allowed.
uint32_t FirstAllowedDummy(const VNetNode& node, uint32_t bits,
                           std::initializer_list<DataType> types) {
    for (DataType type : types)
        if (DummyAllowed(node, Code(type)))
            return Code(type) << 16 | bits;
    return 0;
}

/// The first entry carrying the mark, or null.
VChannel* FindMarked(const VChannelList* list, uint32_t mark) {
    VChannel* found = nullptr;
    ForEachEntry(list, [&](VChannel* c) {
        if (found == nullptr && c->GetTempMark() == mark)
            found = c;
    });
    return found;
}

void SetSyncObject(VNetNode& node, uint16_t index, uint32_t value, const char* name) {
    VChannel* ch = node.FindObject(index, 0, false);
    if (ch == nullptr)
        return;
    ch->SetObjectType(canopen::ObjectCode::Var);
    ch->SetValue(DataType::Unsigned32, std::to_string(value));
    ch->SetPdoMapping(0);
    ch->SetAccessType(AccessType::ReadWrite);
    ch->SetIndexSubIndex(index, 0, false);
    ch->SetName(name);
}

/// The default COB-ID base + node id of the object at `index` and what the object holds.
VDefaultCobId DefaultCobIdOf(const VNetNode& node, uint32_t base, uint16_t index) {
    VDefaultCobId result;
    const uint16_t id = node.GetNodeId().GetId();
    if (id == 0)
        return result;
    result.cobId = (base + id) & VPDOCobId::kId11Mask;
    const VChannel* ch = node.FindObject(index, 0, false);
    if (ch == nullptr)
        return result;
    result.found = true;
    RemoveWhitespace(ch->GetValue().GetParameterValue(), result.present);
    bool ok = false;
    const int32_t v = ParseIntStrict(result.present, ok);
    result.differs = !ok || static_cast<uint32_t>(v) != result.cobId;
    return result;
}

/// The object at `index` takes the default COB-ID; false without node id or object.
bool ResetDefaultCobId(VNetNode& node, uint32_t base, uint16_t index) {
    const VDefaultCobId d = DefaultCobIdOf(node, base, index);
    if (!d.found)
        return false;
    node.FindObject(index, 0, false)->GetValue().SetParameterValue(HexPrefixed(d.cobId));
    return true;
}

int CountObjectsIn(const VNetNode& node, uint16_t first, uint16_t last) {
    int n = 0;
    const VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i)
        if (VChannel* c = list->GetSlot(i))
            if (c->GetIndex() >= first && c->GetIndex() <= last)
                ++n;
    return n;
}

} // namespace

bool VNetNode::IsCANopenDevice() const {
    return mHeader->mL2EDS == 0 && FindObject(canopen::kIdxDeviceType, 0, false) != nullptr;
}

bool VNetNode::HasDcfObjects() const {
    return FindObject(canopen::kIdxStoreDcf, 0, false) != nullptr ||
           FindObject(canopen::kIdxConciseDcf, 0, false) != nullptr;
}

bool VNetNode::HasManagerObjects() const {
    return FindObject(canopen::kIdxSdoManager, 0, false) != nullptr || HasDcfObjects();
}

bool VNetNode::SupportsTransmissionType(uint32_t type, bool transmit) const {
    if (type >= kFirstEventType && type <= kLastEventType)
        return true;
    VPDONumber n;
    n.ReadFromNode(*this);
    if (type == VPDOTransmissionType::kAsyncManufacturer ||
        type == VPDOTransmissionType::kAsyncProfile)
        return (transmit ? n.mTxAsync : n.mRxAsync) != 0;
    if (type <= kLastSyncType)
        return (transmit ? n.mTxSync : n.mRxSync) != 0;
    return false;
}

bool VNetNode::CanAddPdos() const {
    if (MapFac().GetFac() == kCONoMap || IsPdoParamLocked())
        return false;
    if (SupportsDynamicChannels() || HasDeviceProfile(canopen::kProfileProgrammable) ||
        HasDeviceProfile(canopen::kProfileIec1131))
        return true;
    if (!mHeader->mCompactPdoGiven)
        return false;
    VPDONumber n;
    n.ReadFromNode(*this);
    const int rx = CountObjectsIn(*this, canopen::kIdxRxPdoCommFirst, canopen::kIdxRxPdoCommLast);
    const int tx = CountObjectsIn(*this, canopen::kIdxTxPdoCommFirst, canopen::kIdxTxPdoCommLast);
    return !(rx >= n.mRxTotal && tx >= n.mTxTotal);
}

bool VNetNode::UsesDummyMapping() const {
    for (int k = 1; k <= kEdsDummyCount; ++k)
        if (DummyAllowed(*this, static_cast<uint32_t>(k)))
            return true;
    return false;
}

uint32_t VNetNode::GetDummyEntry(uint32_t bits) const {
    switch (bits) {
    case 1:
        return FirstAllowedDummy(*this, bits, {DataType::Boolean});
    case 8:
        return FirstAllowedDummy(*this, bits, {DataType::Unsigned8, DataType::Integer8});
    case 16:
        return FirstAllowedDummy(*this, bits, {DataType::Unsigned16, DataType::Integer16});
    case 32:
        return FirstAllowedDummy(*this, bits, {DataType::Unsigned32, DataType::Integer32});
    default:
        return 0;
    }
}

VDummyFill VNetNode::GetDummyForGap(uint32_t gapBits) const {
    struct Try {
        uint32_t bits;
        uint32_t above; // the gap must be larger than this
    };
    constexpr Try kTries[] = {{32, 31}, {16, 15}, {8, 7}, {1, 0}};
    for (const Try& t : kTries) {
        if (gapBits <= t.above)
            continue;
        if (uint32_t e = GetDummyEntry(t.bits))
            return {e, t.bits};
    }
    return {};
}

void VNetNode::ApplySyncTiming() {
    const VGlobalNetConfig& net = gGlobalConfiguration->GetNetConfig();
    if (!net.GetGlobalSync())
        return;
    SetSyncObject(*this, canopen::kIdxCommCyclePeriod, net.GetComCycle(),
                  "Communication Cycle Period");
    SetSyncObject(*this, canopen::kIdxSyncWindowLength, net.GetSyncWndLen(), "Sync.Window Length");
}

VDefaultCobId VNetNode::GetGuardingCobId() const {
    return DefaultCobIdOf(*this, canopen::kCobErrCtlBase, canopen::kIdxCobIdGuarding);
}

VDefaultCobId VNetNode::GetEmcyCobId() const {
    return DefaultCobIdOf(*this, canopen::kCobEmcyBase, canopen::kIdxCobIdEmcy);
}

bool VNetNode::ResetGuardingCobId() {
    return ResetDefaultCobId(*this, canopen::kCobErrCtlBase, canopen::kIdxCobIdGuarding);
}

bool VNetNode::ResetEmcyCobId() {
    return ResetDefaultCobId(*this, canopen::kCobEmcyBase, canopen::kIdxCobIdEmcy);
}

bool VNetNode::FindPdoByCobId(const VChannel* channel, uint32_t cobId, int position,
                              bool receiveSide) const {
    const uint16_t first = receiveSide ? canopen::kIdxRxPdoCommFirst : canopen::kIdxTxPdoCommFirst;
    const uint16_t last = receiveSide ? canopen::kIdxRxPdoCommLast : canopen::kIdxTxPdoCommLast;
    mObjects->Sort();
    for (int i = 0; i < mObjects->GetSlotCount(); ++i) {
        VChannel* obj = mObjects->GetSlot(i);
        if (obj == nullptr || obj->GetIndex() < first || obj->GetIndex() > last)
            continue;
        VChannel* sub1 = GetSubObject(obj, 1);
        if (sub1 == nullptr)
            continue;
        const VPDOCobId c(sub1->GetValue().GetParameterValue());
        if (c.IsValid() && (c.GetValue() & kCobIdCompareMask) == (cobId & kCobIdCompareMask))
            return PdoMapsChannelAt(obj->GetIndex(), position, channel);
    }
    return false;
}

bool VNetNode::PdoMapsChannelAt(uint16_t commIndex, int position, const VChannel* channel) const {
    const uint32_t mapIndex = uint32_t{commIndex} + canopen::kPdoMapOffset;
    if (mapIndex > 0xFFFF || !canopen::IsPdoMap(static_cast<uint16_t>(mapIndex)) || position < 0 ||
        position > 0xFF)
        return false;
    VChannel* entry =
        FindObject(static_cast<uint16_t>(mapIndex), static_cast<uint8_t>(position), true);
    if (entry == nullptr)
        return false;
    bool ok = false;
    const int32_t v = entry->GetValue().GetParameterValueAsInt(ok);
    if (!ok)
        return false;
    VIndexSubIndex key;
    key.SetMappingValue(static_cast<uint32_t>(v));
    VChannel* mapped = FindObjectAt(key);
    return mapped != nullptr && mapped == channel;
}

void VNetNode::CommitObjectChanges() {
    while (VChannel* c = FindMarked(mObjects, kTempMarkAddedForCommit))
        RemoveObject(c, true);
    ForEachEntry(mObjects, [](VChannel* c) {
        c->GetValue().SetDeviceValue(c->GetValue().GetParameterValue());
        c->SetTempMark(0);
    });
}

void VNetNode::RevertObjectChanges() {
    while (VChannel* c = FindMarked(mObjects, kTempMarkAddedForRevert))
        RemoveObject(c, true);
    ForEachEntry(mObjects, [](VChannel* c) {
        c->GetValue().SetParameterValue(c->GetValue().GetDeviceValue());
        c->SetTempMark(0);
    });
}

bool VNetNode::HasObjectChanges() const {
    bool changed = false;
    ForEachEntry(mObjects, [&](VChannel* c) {
        const uint32_t f = c->GetObjFlags();
        if (c->GetTempMark() != 0 ||
            c->GetValue().GetParameterValue() != c->GetValue().GetDeviceValue() ||
            ((f & kObjFlagMadeByProgram) != 0) != ((f & kObjFlagPdoInUse) != 0))
            changed = true;
    });
    return changed;
}
