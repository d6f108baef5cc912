// The node's network variables: creating and placing them, their names, packing
// them again, mapping-entry lookups and the process-image listing.

#include "base/typetables/typetables.h"
#include "model/channel/channel_report.h"
#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/dyn_map_list.h"
#include "model/netvars/netvar_description.h"
#include "model/netvars/netvar_names.h"
#include "model/netvars/netvar_services.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "base/types/ignore_case.h"
#include "base/util/hex.h"
#include "include/canopen/object_index.h"
#include "res/res_ids.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

using canopen::DataType;
using canopen::ObjectCode;

constexpr uint8_t kLastVarSubIndex = 254;
constexpr uint32_t kFarMove = 32;
constexpr uint32_t kProcessImageBytes = 2048;

VChannel* MakeEntry(VNetNode& node, uint16_t index, int sub, const char* name, uint32_t type,
                    ObjectCode objectType) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetName(name);
    ch->GetValue().SetDataType(type);
    ch->SetObjectType(objectType);
    ch->SetPdoMapping(0);
    return ch;
}

/// The segment direction of a PDO's variables: 1 (producers) for a transmit PDO's index.
uint8_t SegmentDirectionOfPdo(uint16_t pdoIndex) {
    return pdoIndex > canopen::kIdxTxPdoCommFirst ? 1 : 0;
}

bool IsBoolean(const VChannel* c) {
    return c->GetDataType() == Code(DataType::Boolean);
}

uint8_t HighestSubIndex(const VChannel& array) {
    uint8_t highest = 0;
    if (const VChannelList* subs = array.GetElements())
        for (int i = 0; i < subs->GetSlotCount(); ++i)
            if (VChannel* s = subs->GetSlot(i))
                highest = std::max(highest, s->GetSubIndex());
    return highest;
}

/// The dynamic channels of the node in node order (mappable entries, into sub-objects).
std::vector<VChannel*> DynamicChannels(VNetNode& node) {
    std::vector<VChannel*> v;
    VChannelListIter it(node.GetObjects(),
                        {.recurse = true, .onlyMappable = true, .withParents = true});
    while (VChannel* c = it.Next())
        if (VChannel::IsDynamicChannel(c))
            v.push_back(c);
    return v;
}

/// Makes the array object of a packed variable's index and its sub-index 0 when missing.
void EnsureArray(VNetNode& node, const VChannel& ch) {
    VChannel* array = node.FindObject(ch.GetIndex(), 0, false);
    if (array == nullptr) {
        array = MakeEntry(node, ch.GetIndex(), -1, "Array", ch.GetDataType(), ObjectCode::Array);
        node.AddObject(array);
    }
    if (array->FindElementBySubIndex(0) == nullptr)
        node.InsertObject(MakeEntry(node, ch.GetIndex(), 0, "NrOfElements",
                                    Code(DataType::Unsigned8), ObjectCode::Var));
}

/// Takes a variable out of its array by identity: while variables are being moved two of
/// them may share a key for a moment, so a lookup by key could find the other one.
void Detach(VNetNode& node, VChannel* ch, bool destroy) {
    VChannel* parent = node.FindObject(ch->GetIndex(), 0, false);
    if (parent != nullptr && parent != ch && parent->GetElements() != nullptr) {
        VChannelList* subs = parent->GetElements();
        for (int i = 0; i < subs->GetSlotCount(); ++i)
            if (subs->GetSlot(i) == ch) {
                subs->Remove(ch, destroy);
                return;
            }
    }
    node.RemoveObject(ch, destroy);
}

/// Entries in the order the node lists them.
bool NodeOrderLess(const VChannel* a, const VChannel* b) {
    return VChannelList::CompareEntries(a, b) < 0;
}

/// The channels that one group of a pass packs, in node order: the producers (pass 0) or the
/// consumers (pass 1) of one segment's data type (segment scheme) or of one bit size.
std::vector<std::vector<VChannel*>> PackingGroups(const VNetNode& node,
                                                  const std::vector<VChannel*>& channels,
                                                  bool segmentScheme, bool producers) {
    const VNetVarDescription* segs = node.FindNetVarDescription();
    const uint8_t direction = producers ? 1 : 0;
    std::vector<std::function<bool(const VChannel*)>> members;
    if (segmentScheme) {
        std::vector<uint32_t> seen; // a type listed twice is packed once
        for (int s = 0; segs != nullptr && s < segs->GetCount(); ++s) {
            const VDynChannelSegment seg = segs->Get(s);
            if (seg.mDirection != direction ||
                std::find(seen.begin(), seen.end(), seg.mDataType) != seen.end())
                continue;
            seen.push_back(seg.mDataType);
            members.push_back(
                [type = seg.mDataType](const VChannel* c) { return c->GetDataType() == type; });
        }
    } else {
        constexpr uint32_t kSizes[] = {1, 8, 16, 32};
        for (uint32_t size : kSizes)
            members.push_back([size](const VChannel* c) {
                uint32_t bits = GetBitLength(c->GetDataType());
                return (bits == 0 ? 8 : bits) == size;
            });
    }
    std::vector<std::vector<VChannel*>> groups(members.size());
    for (size_t g = 0; g < members.size(); ++g)
        for (VChannel* ch : channels)
            if (VChannel::IsSender(ch, nullptr) == producers && members[g](ch))
                groups[g].push_back(ch);
    return groups;
}

/// Puts a channel at its new key in the node: a variable moved far is replaced by a copy
/// (its mapping entries become dummies), a near one keeps its identity. Returns the channel
/// that now stands at the key.
VChannel* MoveChannel(VNetNode& node, VDynMapList& maps, VChannel* ch, const VIndexSubIndex& old,
                      const VIndexSubIndex& now) {
    ch->SetIndexSubIndex(old);
    const uint32_t distance = now.GetIndex() > old.GetIndex() ? now.GetIndex() - old.GetIndex()
                                                              : old.GetIndex() - now.GetIndex();
    if (distance >= kFarMove) {
        auto* copy = new VChannel(*ch);
        maps.Forget(ch);
        Detach(node, ch, true);
        ch = copy;
    } else {
        Detach(node, ch, false);
    }
    ch->SetIndexSubIndex(now);
    EnsureArray(node, *ch);
    node.InsertObject(ch);
    return ch;
}

/// Packs the dynamic channels: pass 0 the producers, pass 1 the consumers, group after group,
/// each channel at the next place of a running position that starts at 0 in each pass. A
/// moved channel changes the node order, after which the packing starts again; the groups
/// before the moved channel's group hold other channels only, stay as they were and keep
/// their places, so the packing starts again at the start of that group. False when more
/// than `limit` moves were made.
bool PackChannels(VNetNode& node, VDynMapList& maps, bool segmentScheme, size_t limit) {
    size_t moves = 0;
    for (int pass = 0; pass <= 1; ++pass) {
        // Taken again for each pass: a far move of the pass before replaced its channel
        // by a copy and deleted the original.
        const std::vector<VChannel*> channels = DynamicChannels(node);
        uint32_t position = 0;
        for (std::vector<VChannel*>& group :
             PackingGroups(node, channels, segmentScheme, pass == 0)) {
            const uint32_t groupStart = position;
            for (size_t i = 0; i < group.size();) {
                if (i == 0)
                    position = groupStart;
                VChannel* ch = group[i];
                const VIndexSubIndex old = ch->GetIndexSubIndex();
                position = VChannel::PlaceInDynamicSegment(ch, position);
                const VIndexSubIndex now = ch->GetIndexSubIndex();
                if (now == old && now.HasSubIndex() == old.HasSubIndex()) {
                    ++i;
                    continue;
                }
                if (++moves > limit)
                    return false;
                ch = MoveChannel(node, maps, ch, old, now);
                group.erase(group.begin() + static_cast<std::ptrdiff_t>(i));
                group.insert(std::upper_bound(group.begin(), group.end(), ch, NodeOrderLess), ch);
                i = 0;
            }
        }
    }
    return true;
}

} // namespace

VChannel* VNetNode::CreateNetVar(const std::string& name, uint32_t dataType,
                                 canopen::AccessType accessType) {
    auto* ch = new VChannel(this);
    ch->SetName(name);
    ch->GetValue().SetDataType(dataType);
    ch->SetObjectType(ObjectCode::Var);
    ch->SetAccessType(accessType);
    ch->SetPdoMapping(1);
    if (!PlaceNetVar(ch)) {
        delete ch;
        return nullptr;
    }
    return ch;
}

VChannel* VNetNode::CreateNetVarFrom(const VChannel& templ) {
    if (!CanCreateNetVar(&templ))
        return nullptr;
    auto* ch = new VChannel(this);
    ch->MakeCounterpart(templ);
    ch->SetOwner(this);
    if (!PlaceNetVar(ch)) {
        delete ch;
        return nullptr;
    }
    return ch;
}

bool VNetNode::PlaceNetVar(VChannel* entry) {
    if (entry == nullptr || !SupportsDynamicChannels())
        return false;
    if (entry->GetOwner() == nullptr)
        entry->SetOwner(this);
    const int seg = VChannel::FindDynamicSegment(entry);
    if (seg < 0)
        return false;
    const VDynChannelSegment s = GetDynamicSegment(seg);
    uint32_t index = 0;
    uint8_t sub = 0;
    for (uint32_t i = s.mFirstIndex; i <= s.mLastIndex && sub == 0; ++i) {
        VChannel* obj = FindObject(static_cast<uint16_t>(i), 0, false);
        if (obj == nullptr) {
            index = i;
            sub = 1;
            break;
        }
        for (int k = 1; k <= kLastVarSubIndex; ++k)
            if (obj->FindElementBySubIndex(static_cast<uint8_t>(k)) == nullptr) {
                index = i;
                sub = static_cast<uint8_t>(k);
                break;
            }
    }
    if (sub == 0)
        return false;
    entry->SetIndexSubIndex(static_cast<uint16_t>(index), sub, true);
    entry->SetPdoMapping(1);
    VChannel* array = FindObject(static_cast<uint16_t>(index), 0, false);
    if (array == nullptr) {
        array = MakeEntry(*this, static_cast<uint16_t>(index), -1, "NetVarArray",
                          entry->GetDataType(), ObjectCode::Array);
        AddObject(array);
    }
    const uint8_t highest = std::max(sub, HighestSubIndex(*array));
    if (VChannel* count = array->FindElementBySubIndex(0)) {
        count->GetValue().SetParameterValue(std::to_string(highest));
    } else {
        VChannel* c = MakeEntry(*this, static_cast<uint16_t>(index), 0, "NrOfElements",
                                Code(DataType::Unsigned8), ObjectCode::Var);
        c->GetValue().SetParameterValue(std::to_string(highest));
        InsertObject(c);
    }
    std::string name;
    if (MakeIdentifier(entry, name) != kNameUnchanged)
        entry->SetName(name);
    InsertObject(entry);
    ArrangeNetVars();
    return true;
}

void VNetNode::UpdateNrOfElements(VChannel& array) {
    const uint8_t highest = HighestSubIndex(array);
    if (VChannel* count = array.FindElementBySubIndex(0)) {
        count->GetValue().SetParameterValue(std::to_string(highest));
    } else if (highest != 0) {
        VChannel* c = MakeEntry(*this, array.GetIndex(), 0, "NrOfElements",
                                Code(DataType::Unsigned8), ObjectCode::Var);
        c->GetValue().SetParameterValue(std::to_string(highest));
        InsertObject(c);
    }
}

void VNetNode::ArrangeNetVars() {
    if (!HasNetVars())
        return;
    const bool segmentScheme = HasDeviceProfile(canopen::kProfileIec1131);
    if (!segmentScheme && !SegmentsOverlap())
        return;
    gReport.Clear();
    VDynMapList maps(*this);
    if (maps.HasError()) {
        if (gReport.GetCount() != 0)
            gReport.Add(0, VResStr(kResInconsistentMapping));
        NodeShowNetVarReport();
        return;
    }
    // Every move puts one variable where its order says; a run that moves nothing ends.
    // The bound only guards against a table whose places contradict each other.
    const size_t n = DynamicChannels(*this).size() + 1;
    if (!PackChannels(*this, maps, segmentScheme, 4 * n * n)) {
        ReportNode(gReport, this);
        gReport.Add(1, ": network variables could not be arranged\n");
    }
}

bool VNetNode::IsNameUnique(const VChannel* entry) const {
    bool unique = true;
    ForEachEntry(mObjects, [&](VChannel* c) {
        if (c != entry && entry != nullptr && gTextEquals(c->GetName(), entry->GetName()))
            unique = false;
    });
    return unique;
}

int VNetNode::MakeIdentifier(const VChannel* entry, std::string& result) const {
    auto usedByOther = [&](const std::string& name) {
        bool used = false;
        ForEachEntry(mObjects, [&](VChannel* c) {
            if (c != entry && gTextEquals(c->GetName(), name))
                used = true;
        });
        return used;
    };
    return MakeNetVarIdentifier(entry ? entry->GetName() : std::string(), usedByOther, result);
}

void VNetNode::MakeUniqueName(std::string& name) const {
    VChannel temp(nullptr);
    temp.SetName(name);
    MakeIdentifier(&temp, name);
}

uint32_t VNetNode::GetMappedDataType(uint16_t pdoIndex, uint32_t v) const {
    const auto index = static_cast<uint16_t>(v >> 16);
    const auto sub = static_cast<uint8_t>(v >> 8);
    const uint32_t length = v & 0xFF;
    if (index == canopen::kIdxDeviceType ||
        canopen::InRange(index, canopen::kIdxStatusRegister, canopen::kIdxSyncWindowLength))
        return Code(DataType::Unsigned32);
    if (index == canopen::kIdxErrorRegister)
        return Code(DataType::Unsigned8);
    if (sub != 0)
        if (VChannel* obj = FindObject(index, 0, false)) {
            uint32_t common = 0;
            bool same = true;
            ForEachEntry(obj->GetElements(), [&](VChannel* s) {
                if (s->GetSubIndex() == 0 || s->GetSubIndex() == sub)
                    return;
                if (common == 0)
                    common = s->GetDataType();
                else if (s->GetDataType() != common)
                    same = false;
            });
            if (same && common != 0)
                return common;
        }
    if (mNetVars)
        if (uint32_t t = mNetVars->FindTypeForIndex(index, SegmentDirectionOfPdo(pdoIndex)))
            return t;
    // Else the unsigned type of the mapped length.
    switch (length) {
    case 1:
        return Code(DataType::Boolean);
    case 8:
        return Code(DataType::Unsigned8);
    case 16:
        return Code(DataType::Unsigned16);
    case 24:
        return Code(DataType::Unsigned24);
    case 32:
        return Code(DataType::Unsigned32);
    case 40:
        return Code(DataType::Unsigned40);
    case 48:
        return Code(DataType::Unsigned48);
    case 56:
        return Code(DataType::Unsigned56);
    case 64:
        return Code(DataType::Unsigned64);
    default:
        return 0;
    }
}

bool VNetNode::IsNetVarEntry(uint16_t pdoIndex, uint32_t v) const {
    if (((v >> 8) & 0xFF) == 0 || !mNetVars)
        return false;
    return mNetVars->FindTypeForIndex(static_cast<uint16_t>(v >> 16),
                                      SegmentDirectionOfPdo(pdoIndex)) != 0;
}

uint32_t VNetNode::GetBitLengthAt(const VIndexSubIndex& key, bool& isDummy) const {
    isDummy = false;
    if (VChannel* e = FindObjectAt(key))
        return GetBitLength(e->GetDataType());
    // The dummy entries: the index of a data type BOOLEAN .. UNSIGNED32.
    if (key.GetIndex() >= Code(DataType::Boolean) && key.GetIndex() <= Code(DataType::Unsigned32)) {
        isDummy = true;
        return GetBitLength(key.GetIndex());
    }
    if (key.GetSubIndex() == 0)
        return 64;
    if (mNetVars)
        if (uint32_t t = mNetVars->FindTypeForIndex(key.GetIndex()))
            return GetBitLength(t);
    return 64;
}

void VNetNode::ReportProcessImage() {
    if (!HasNetVars())
        return;
    // Producers carry the device's inputs, consumers its outputs; both listings say so.
    const char* kProducerLabel = " Input  ";
    const char* kConsumerLabel = " Output ";
    auto offsetText = [](const VChannel* c) {
        const uint32_t off = VChannel::GetDynamicOffset(c);
        if (IsBoolean(c))
            return HexPrefixedUpper(off & VChannel::kDynamicByteMask) + " Bit " +
                   std::to_string(off >> VChannel::kDynamicBitShift);
        return HexPrefixedUpper(off);
    };
    ReportNode(gReport, this);
    gReport.Add(0, "\nSorted by index:\n");
    std::vector<VChannel*> channels = DynamicChannels(*this);
    {
        VReportIndent indent(gReport);
        for (VChannel* c : channels) {
            ReportChannel(*c, false);
            gReport.Add(0, VChannel::IsSender(c, nullptr) ? kProducerLabel : kConsumerLabel);
            gReport.Add(0, offsetText(c) + " " + GetDataTypeName(c->GetDataType()));
            gReport.NewLine();
        }
    }
    if (!SegmentsOverlap())
        return;
    gReport.Add(0, "\nSorted by address:\n");
    VReportIndent indent(gReport);
    for (int pass = 0; pass <= 1; ++pass) {
        gReport.Add(0, pass == 0 ? "Inputs\n" : "Outputs\n");
        VReportIndent inner(gReport);
        std::map<uint32_t, std::vector<VChannel*>> byOffset;
        for (VChannel* c : channels)
            if (VChannel::IsSender(c, nullptr) == (pass == 0)) {
                uint32_t off = VChannel::GetDynamicOffset(c);
                if (IsBoolean(c))
                    off &= VChannel::kDynamicByteMask;
                if (off < kProcessImageBytes)
                    byOffset[off].push_back(c);
            }
        for (auto& [off, list] : byOffset) {
            gReport.Add(0, HexPrefixedUpper(off) + ": ");
            for (VChannel* c : list) {
                ReportChannel(*c, false);
                gReport.Add(0, std::string(" ") + GetDataTypeName(c->GetDataType()));
                if (IsBoolean(c))
                    gReport.Add(0, " Bit " + std::to_string(VChannel::GetDynamicOffset(c) >>
                                                            VChannel::kDynamicBitShift));
                gReport.Add(0, ", ");
            }
            gReport.NewLine();
        }
    }
}

void InstallNetVarServices() {
    NodeServices().mUpdateNrOfElements = [](VNetNode& node, VChannel& array) {
        node.UpdateNrOfElements(array);
    };
}
