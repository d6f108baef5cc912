#include "editor/pdotree/pdo_tree.h"

#include "base/typetables/typetables.h"
#include "base/types/pdo_cob_id.h"
#include "exports/dbc/dbc_export.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"
#include "model/channel/chlist.h"

#include <algorithm>
#include <cstdio>

namespace {

/// Entries a mapping object lists at most.
constexpr uint32_t kMaxMapEntries = 254;

bool IsPdoCommunication(uint16_t index) {
    return (index >= 0x1400 && index <= 0x15FF) || (index >= 0x1800 && index <= 0x19FF);
}

bool HasElements(const VChannel& object) {
    return object.GetElements() && object.GetElements()->GetCount() > 0;
}

std::string Hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", value);
    return buf;
}

std::string AddressText(uint16_t index, uint8_t sub, bool hasSub) {
    return hasSub ? Hex(index) + "," + Hex(sub) : Hex(index);
}

std::string AddressText(const VChannel& object) {
    return AddressText(object.GetIndex(), object.GetSubIndex(), object.HasSubIndex());
}

} // namespace

std::string DeviceRowText(const VChannelOwner& node) {
    const int id = node.GetNodeId().GetId();
    char buf[16];
    if (id >= 1 && id <= 127)
        std::snprintf(buf, sizeof buf, "%3d: ", id);
    else
        std::snprintf(buf, sizeof buf, "  ?: ");
    return buf + node.GetName();
}

std::string PdoRowText(const VChannel& comm) {
    return AddressText(comm) + " " + comm.GetName();
}

int PdoRowImage(const VChannel& comm) {
    const std::optional<uint32_t> value = ReadSubNumber(const_cast<VChannel*>(&comm), 1);
    const bool valid = value && VPDOCobId::FromValue(*value).IsValid();
    if (valid)
        return comm.HasPdoMark() ? kPLImageValidMarked : kPLImageValid;
    return comm.HasPdoMark() ? kPLImageInvalidMarked : kPLImageInvalid;
}

std::string CobIdRowText(const VChannel& comm) {
    VChannel* sub1 = comm.FindElementBySubIndex(1);
    const std::optional<uint32_t> value = ReadSubNumber(const_cast<VChannel*>(&comm), 1);
    if (!sub1 || !value)
        return "??";
    const VPDOCobId cobId = VPDOCobId::FromValue(*value);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s%xH (%u / %xH%s)", sub1->IsChangeable() ? "" : "Const ",
                  *value, cobId.GetId(), cobId.GetId(), cobId.IsExtended() ? " Xtd " : " ");
    std::string text = buf;
    if (comm.FindElementBySubIndex(2))
        if (const std::optional<uint32_t> type = ReadSubNumber(const_cast<VChannel*>(&comm), 2))
            text += " Transtype " + std::to_string(*type);
    if (const std::optional<uint32_t> timer = ReadSubNumber(const_cast<VChannel*>(&comm), 5);
        timer && *timer > 0)
        text += " Timer " + std::to_string(*timer) + "ms";
    return text;
}

std::string MapEntryRowText(const VChannelOwner& node, VChannel& mappingObject, uint8_t entry) {
    const uint32_t mapping = ReadSubNumber(&mappingObject, entry).value_or(0);
    const auto index = static_cast<uint16_t>(mapping >> 16);
    const auto sub = static_cast<uint8_t>(mapping >> 8);
    if (VChannel* object = FindNodeEntry(node, index, sub))
        return AddressText(*object) + " " + object->GetName();
    std::string text = AddressText(index, sub, true);
    if (sub == 0) {
        const char* type = GetDataTypeName(index);
        if (type && *type)
            text += std::string(" ") + type + " (Dummy Mapping)";
    }
    return text;
}

std::vector<VPLRow> BuildPdoTreeRows(const std::string& projectName,
                                     const std::vector<VChannelOwner*>& nodes) {
    std::vector<VPLRow> rows;
    rows.push_back({VPLRow::kProject, 0, projectName, kPLImageFolder, nullptr});
    for (VChannelOwner* node : nodes) {
        rows.push_back({VPLRow::kDevice, 1, DeviceRowText(*node), kPLImageFolder, nullptr});
        const VChannelList* objects = node->GetObjectList();
        for (int i = 0; objects && i < objects->GetSlotCount(); ++i) {
            VChannel* comm = objects->GetSlot(i);
            if (!comm || !IsPdoCommunication(comm->GetIndex()) || !HasElements(*comm))
                continue;
            rows.push_back({VPLRow::kPdo, 2, PdoRowText(*comm), PdoRowImage(*comm), comm});
            rows.push_back({VPLRow::kCobId, 3, CobIdRowText(*comm), kPLImageCobId, comm});
            VChannel* mapping =
                FindNodeObject(*node, static_cast<uint16_t>(comm->GetIndex() + 0x200));
            if (!mapping || !mapping->FindElementBySubIndex(0))
                continue;
            const uint32_t count = std::min(ReadSubNumber(mapping, 0).value_or(0), kMaxMapEntries);
            for (uint32_t n = 1; n <= count; ++n)
                if (mapping->FindElementBySubIndex(static_cast<uint8_t>(n)))
                    rows.push_back({VPLRow::kMapEntry, 3,
                                    MapEntryRowText(*node, *mapping, static_cast<uint8_t>(n)),
                                    kPLImageMapEntry, comm});
        }
    }
    return rows;
}

bool SetPdoMarkChecked(VChannel& comm, bool mark) {
    if (mark) {
        const std::optional<uint32_t> value = ReadSubNumber(&comm, 1);
        if (!value || !VPDOCobId::FromValue(*value).IsValid()) {
            comm.SetPdoMark(false);
            return false;
        }
    }
    comm.SetPdoMark(mark);
    return true;
}
