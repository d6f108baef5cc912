#include "model/netcfg/net_settings.h"

#include "base/gconfig/global_net_config.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "res/res_ids.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

/// NMT start-up object of a master.
constexpr uint16_t kNmtStartup = 0x1F80;

std::string Text(int id) {
    return VResStr(id).GetText();
}

/// A signed decimal ("%ld"); nothing for text that is no number or exceeds 64 bits.
std::optional<long long> ParseDecimal(const std::string& text) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(start, &end, 10);
    if (end == start || errno == ERANGE)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return v;
}

bool NodeIdUsed(uint16_t id) {
    bool used = false;
    ForEachNetNode([&](VNetNode* node) { used = used || node->GetNodeId().GetId() == id; });
    return used;
}

} // namespace

std::string BaudrateEntry(uint32_t kbit) {
    bool all = true;
    ForEachNetNode([&](VNetNode* node) { all = all && node->SupportsBaudrate(kbit); });
    char text[32];
    std::snprintf(text, sizeof text, all ? " %u" : "(%u)", kbit);
    return text;
}

VComboList FillBaudrateList(uint32_t current) {
    VComboList list;
    for (uint32_t rate : kNetBaudrates) {
        if (rate == current)
            list.selection = static_cast<int>(list.texts.size());
        list.texts.push_back(BaudrateEntry(rate));
    }
    return list;
}

uint32_t GetSelectedBaudrate(const std::string& entry, uint32_t held) {
    unsigned long v = 0;
    if (entry.size() < 2 || std::sscanf(entry.c_str() + 1, "%lu", &v) != 1)
        return held;
    return static_cast<uint32_t>(v);
}

VComboList FillMasterList(VNodeId master) {
    VComboList list;
    const uint16_t id = master.GetId();
    bool placed = id == 0;
    auto addBare = [&] {
        list.selection = static_cast<int>(list.texts.size());
        list.texts.push_back(" " + master.GetText());
        placed = true;
    };
    VNodeIdIterator it;
    while (VNetNode* node = it.Next()) {
        const uint16_t nodeId = node->GetNodeId().GetId();
        if (!placed && nodeId > id)
            addBare();
        char text[300];
        std::snprintf(text, sizeof text, node->HasManagerObjects() ? " %-4s %s" : "(%-4s %s)",
                      node->GetNodeId().GetText().c_str(), node->GetName().c_str());
        if (nodeId == id && id != 0) {
            list.selection = static_cast<int>(list.texts.size());
            placed = true;
        }
        list.texts.push_back(text);
    }
    if (!placed)
        addBare();
    return list;
}

uint16_t MasterIdOfEntry(const std::string& entry) {
    size_t i = entry.find_first_not_of(" (");
    VNodeId id;
    if (i == std::string::npos || !id.Parse(std::string_view(entry).substr(i)))
        return 0;
    return id.GetId();
}

VNetSettingsEntry EntryOfSettings(const VGlobalNetConfig& config) {
    VNetSettingsEntry e;
    VComboList rates = FillBaudrateList(config.GetBaudrate());
    if (rates.selection >= 0)
        e.baudrate = rates.texts[static_cast<size_t>(rates.selection)];
    e.netNumber = std::to_string(config.GetNetNumber());
    e.sync = config.GetGlobalSync();
    e.comCycle = std::to_string(config.GetComCycle());
    e.syncWindow = std::to_string(config.GetSyncWndLen());
    e.ownNodeId = config.GetOwnNodeId().GetText();
    VComboList masters = FillMasterList(config.GetMasterNodeId());
    if (masters.selection >= 0)
        e.master = masters.texts[static_cast<size_t>(masters.selection)];
    e.configManager = config.IsConfigManager();
    e.name = config.GetNetworkName().substr(0, 242);
    e.comment = config.GetComment();
    return e;
}

uint16_t HighestFreeNodeId() {
    for (uint16_t id = VNodeId::kMaxValid; id >= VNodeId::kMinValid; --id)
        if (!NodeIdUsed(id))
            return id;
    return 0;
}

std::optional<std::string> CheckNetSettings(const VNetSettingsEntry& entry) {
    const uint32_t rate = GetSelectedBaudrate(entry.baudrate, 0);
    if (!entry.baudrate.empty()) {
        bool known = false;
        for (uint32_t r : kNetBaudrates)
            known = known || r == rate;
        if (!known)
            return Text(kResBadBaudrate);
    }
    auto number = ParseDecimal(entry.netNumber);
    if (!number || *number < 1 || *number > kMaxNetNumber)
        return Text(kResBadNetNumber);
    auto cycle = ParseDecimal(entry.comCycle);
    auto window = ParseDecimal(entry.syncWindow);
    if (entry.sync) {
        if (!cycle || !window)
            return Text(kResBadSyncNumber);
        if (*cycle < 0 || *window < 0)
            return Text(kResNegativeSync);
        if (*cycle > UINT32_MAX || *window > UINT32_MAX)
            return Text(kResBadSyncNumber);
        if (!(*cycle == 0 && *window == 0) && *window >= *cycle)
            return Text(kResSyncWindowTooLong);
    }
    VNodeId own;
    if (!entry.ownNodeId.empty()) {
        if (!own.Parse(entry.ownNodeId) || own.GetId() > VNodeId::kMaxValid)
            return Text(kResBadNodeId) + entry.ownNodeId;
    }
    if (own.GetId() != 0 && NodeIdUsed(own.GetId())) {
        const uint16_t free = HighestFreeNodeId();
        std::string text = Text(kResNodeIdUsed) + std::to_string(own.GetId());
        text += free != 0 ? Text(kResFreeNodeId) + std::to_string(free) : Text(kResAllNodeIdsUsed);
        return text;
    }
    if (!entry.master.empty() && MasterIdOfEntry(entry.master) > VNodeId::kMaxValid)
        return Text(kResBadNodeId) + entry.master;
    return std::nullopt;
}

bool ApplyNetSettings(const VNetSettingsEntry& entry, VGlobalNetConfig& config) {
    const uint32_t oldRate = config.GetBaudrate();
    const uint16_t oldId = config.GetOwnNodeId().GetId();
    config.SetBaudrate(GetSelectedBaudrate(entry.baudrate, oldRate));
    if (auto n = ParseDecimal(entry.netNumber))
        config.SetNetNumber(static_cast<uint32_t>(*n));
    // The SYNC times are only checked while SYNC is on; others keep what is held.
    auto cycle = ParseDecimal(entry.comCycle);
    auto window = ParseDecimal(entry.syncWindow);
    if (cycle && *cycle >= 0 && *cycle <= UINT32_MAX)
        config.SetComCycle(static_cast<uint32_t>(*cycle));
    if (window && *window >= 0 && *window <= UINT32_MAX)
        config.SetSyncWndLen(static_cast<uint32_t>(*window));
    config.SetGlobalSync(entry.sync);
    VNodeId own;
    own.Parse(entry.ownNodeId);
    config.SetOwnNodeId(own.GetId() <= VNodeId::kMaxValid ? own : VNodeId(0));
    config.SetMasterNodeId(VNodeId(MasterIdOfEntry(entry.master)));
    config.SetConfigManager(entry.configManager);
    config.SetNetworkName(entry.name);
    config.SetComment(entry.comment);
    config.UpdateStatusText();
    return oldRate != config.GetBaudrate() || oldId != config.GetOwnNodeId().GetId();
}

VMasterDetection DetectMasterNode(VGlobalNetConfig& config, bool skip) {
    if (skip)
        return VMasterDetection::kSkipped;
    int count = 0;
    VNetNode* candidate = nullptr;
    ForEachNetNode([&](VNetNode* node) {
        VChannel* startup = node->FindObject(kNmtStartup, 0, false);
        if (!startup)
            return;
        bool ok = false;
        int32_t v = startup->GetValue().GetDeviceValueAsInt(ok);
        if (ok && v != 0) {
            ++count;
            candidate = node;
        }
    });
    const bool masterSet = config.GetMasterNodeId().IsValid();
    if (count == 0) {
        if (masterSet)
            MessageBoxStr(0, Text(kResNoMaster), msgbox::kMbOk);
        return VMasterDetection::kNoCandidate;
    }
    if (count > 1) {
        MessageBoxStr(0, Text(kResSeveralMasters), msgbox::kMbOk);
        return VMasterDetection::kSeveral;
    }
    VMasterDetection result = VMasterDetection::kKept;
    if (!masterSet) {
        config.SetMasterNodeId(candidate->GetNodeId());
        result = VMasterDetection::kSet;
    } else if (config.GetMasterNodeId().GetId() != candidate->GetNodeId().GetId()) {
        MessageBoxStr(0, Text(kResMasterDiffers), msgbox::kMbOk);
        return VMasterDetection::kDiffers;
    }
    config.SetConfigManager(candidate->HasDcfObjects());
    config.UpdateStatusText();
    return result;
}
