#include "exports/idlist/txpdo_list.h"

#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "exports/dbc/dbc_export.h"
#include "model/channel/channel.h"
#include "model/channel/channel_owner.h"
#include "model/nodeiter/node_iter.h"
#include "model/channel/channel_value.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char* kSection = "TxPDO";
constexpr const char* kCountKey = "Count";
constexpr int kMaxBits = 64;

std::string QuotedName(std::string name) {
    for (char& c : name)
        if (c == '"')
            c = '_';
    return "\"" + name + "\"";
}

/// The lines of transmit PDO k of the node.
void AddPdo(VMemIniFile& file, const VChannelOwner& node, unsigned k) {
    VChannel* comm = FindNodeObject(node, static_cast<uint16_t>(0x1800 + k));
    const std::optional<uint32_t> cobId = ReadSubNumber(comm, 1);
    if (!cobId || *cobId == 0 || (*cobId & 0x80000000u) != 0)
        return;
    VChannel* mapping = FindNodeObject(node, static_cast<uint16_t>(0x1A00 + k));
    if (!mapping)
        return;
    const uint32_t count = ReadSubNumber(mapping, 0).value_or(0);
    int bits = 0;
    for (uint32_t j = 1; j <= count && j <= 255; ++j) {
        const uint32_t entry = ReadSubNumber(mapping, static_cast<uint8_t>(j)).value_or(0);
        const uint16_t index = static_cast<uint16_t>(entry >> 16);
        if (index == 0)
            return;
        VChannel* object = FindNodeEntry(node, index, static_cast<uint8_t>(entry >> 8));
        const uint32_t type = object ? object->GetDataType() : 0;
        const uint32_t length = type == 0 ? 0 : GetBitLength(type);
        if (object && length > 0) {
            const int64_t n = MemIniGetInt(kSection, kCountKey, 0, &file) + 1;
            MemIniSetHex(kSection, kCountKey, n, &file);
            char line[64];
            std::snprintf(line, sizeof line, ", 0x%x, %d, %x", *cobId, bits, type);
            const std::string value = std::to_string(node.GetNodeId().GetId()) + ", " +
                                      QuotedName(object->GetName()) + line;
            MemIniSetString(kSection, std::to_string(n), value, &file);
            bits += static_cast<int>(length);
        } else {
            if ((entry & 0xFF) == 0)
                return;
            bits += static_cast<int>(entry & 0xFF); // a gap of the mapping
        }
        if (bits > kMaxBits)
            return;
    }
}

} // namespace

bool WriteTxPdoList(const std::string& path, const std::vector<VChannelOwner*>& nodes) {
    std::unique_ptr<VMemIniFile> file(MemIniOpen(path, kMemIniWritable));
    bool ok = false;
    if (file) {
        MemIniDeleteSection(kSection, file.get());
        MemIniSetString(kSection, kCountKey, "0", file.get());
        for (const VChannelOwner* node : nodes)
            for (unsigned k = 0; k <= 255; ++k)
                AddPdo(*file, *node, k);
        ok = file->Flush();
    }
    if (!ok)
        gMessageBoxOk(0, ("Error writing " + path).c_str());
    return ok;
}

bool WriteTxPdoList(const std::string& path) {
    std::vector<VChannelOwner*> nodes;
    VNodeIdIterator it;
    while (VChannelOwner* node = it.NextOwner())
        nodes.push_back(node);
    return WriteTxPdoList(path, nodes);
}
