#include "linking/netaccess/pdo_objects.h"

#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"

VChannel* FindNodeObject(const VChannelOwner* node, uint16_t index) {
    if (!node)
        return nullptr;
    const VChannelList* list = node->GetObjectList();
    if (!list)
        return nullptr;
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        VChannel* ch = list->GetSlot(i);
        if (ch && ch->GetIndex() == index)
            return ch;
    }
    return nullptr;
}

std::vector<VChannel*> CollectObjectsInRange(const VChannelOwner* node, uint16_t first,
                                             uint16_t last) {
    std::vector<VChannel*> out(last >= first ? static_cast<size_t>(last - first) + 1 : 0, nullptr);
    const VChannelList* list = node ? node->GetObjectList() : nullptr;
    if (!list || out.empty())
        return out;
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        VChannel* ch = list->GetSlot(i);
        if (!ch || ch->GetIndex() < first || ch->GetIndex() > last)
            continue;
        VChannel*& slot = out[static_cast<size_t>(ch->GetIndex() - first)];
        if (!slot)
            slot = ch;
    }
    return out;
}

std::vector<VChannel*> CollectPdoCommObjects(const VChannelOwner* node, bool transmit) {
    return CollectObjectsInRange(node, PdoCommIndex(transmit, 0),
                                 PdoCommIndex(transmit, canopen::kPdoCountMax - 1));
}

std::vector<VChannel*> CollectPdoMapObjects(const VChannelOwner* node, bool transmit) {
    return CollectObjectsInRange(node, PdoMapIndex(transmit, 0),
                                 PdoMapIndex(transmit, canopen::kPdoCountMax - 1));
}

VChannel* SubEntry(const VChannel* object, uint8_t sub) {
    if (!object)
        return nullptr;
    if (object->GetElements() && object->GetElements()->GetCount() > 0)
        return object->FindElementBySubIndex(sub);
    return sub == 0 ? const_cast<VChannel*>(object) : nullptr;
}

VChannel* FindNodeEntry(const VChannelOwner* node, uint16_t index, uint8_t sub) {
    return SubEntry(FindNodeObject(node, index), sub);
}

VChannel* FindParentObject(const VChannel* entry) {
    if (!entry)
        return nullptr;
    VChannel* object = FindNodeObject(entry->GetOwner(), entry->GetIndex());
    return object ? object : const_cast<VChannel*>(entry);
}

std::optional<uint32_t> ReadEntryNumber(const VChannel* entry) {
    if (!entry)
        return std::nullopt;
    VIntText n = ReadIntPrefix(entry->GetValue().GetParameterValue());
    if (!n.mFound || !n.Fits32())
        return std::nullopt;
    return static_cast<uint32_t>(n.Signed());
}

std::optional<int32_t> ReadEntryDefault(const VChannel* entry, const VChannelOwner& node) {
    if (!entry)
        return std::nullopt;
    bool ok = false;
    const int32_t value = entry->GetValue().GetDefaultAsInt(node.GetNodeId().GetId(), ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<uint32_t> ReadMappingEntry(const VChannelOwner* node, uint16_t mapIndex,
                                         uint32_t position) {
    const std::optional<uint32_t> value =
        ReadEntryNumber(FindNodeEntry(node, mapIndex, static_cast<uint8_t>(position)));
    if (!value || *value == 0)
        return std::nullopt;
    return value;
}

bool ReadCobIdEntry(const VChannel* entry, VPDOCobId& cobId) {
    cobId = VPDOCobId();
    if (!entry)
        return false;
    const std::string& text = entry->GetValue().GetParameterValue();
    VIntText n = ReadIntPrefix(text);
    if (!n.mFound || !n.Fits32())
        return false;
    cobId = VPDOCobId(text);
    return true;
}

bool HasNonZeroCobId(const VChannel* entry) {
    VPDOCobId c;
    return ReadCobIdEntry(entry, c) && c.GetValue() != 0;
}

namespace {
bool SameIdentifier(const VPDOCobId& a, const VPDOCobId& b) {
    return a.GetId() == b.GetId() && a.IsExtended() == b.IsExtended();
}
} // namespace

bool IsMappedAtCobId(const VChannelOwner* node, const VChannel* object, const VPDOCobId& cobId,
                     int position, bool receiver) {
    if (!node || !object || position < 1 || position > 0xFF)
        return false;
    for (int n = 0; n < canopen::kPdoCountMax; ++n) {
        const uint16_t comm = PdoCommIndex(!receiver, n);
        VPDOCobId own;
        if (!ReadCobIdEntry(FindNodeEntry(node, comm, kPdoCobIdSub), own) ||
            !SameIdentifier(own, cobId))
            continue;
        const VChannel* entry =
            FindNodeEntry(node, MapIndexOfComm(comm), static_cast<uint8_t>(position));
        if (!entry)
            continue;
        VIntText v = ReadIntPrefix(entry->GetValue().GetParameterValue());
        if (!v.mFound || !v.Fits32())
            continue;
        const uint32_t mapping = static_cast<uint32_t>(v.Signed());
        if (MappingIndex(mapping) == object->GetIndex() &&
            MappingSubIndex(mapping) == object->GetSubIndex())
            return true;
    }
    return false;
}
