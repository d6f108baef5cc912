#include "model/nodeman/slave_list.h"

#include "include/canopen/data_type.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_numbers.h"
#include "res/res_ids.h"

#include <algorithm>
#include <cstdio>

namespace {

uint16_t IdOf(const VNetNode& n) {
    return n.GetNodeId().GetId();
}

const VNetNode* ProjectNodeOf(const std::vector<VNetNode*>& project, uint16_t id) {
    for (const VNetNode* n : project)
        if (n && IdOf(*n) == id)
            return n;
    return nullptr;
}

/// A slave without guard time object has no guarding to offer: only the assignment and
/// start bits count.
uint32_t EntryValueFor(const VNetNode& slave, uint32_t value) {
    if (!slave.FindObject(canopen::kIdxGuardTime, 0, false))
        return value & (kSlaveAssigned | kSlaveStart);
    return value;
}

} // namespace

uint32_t StartupWord(const VNetNode& manager) {
    return DeviceNumberOr(manager.FindObject(canopen::kIdxNmtStartup, 0, false), 0);
}

void SetStartupWord(VNetNode& manager, uint32_t word) {
    SetDeviceNumber(manager.FindObject(canopen::kIdxNmtStartup, 0, false), word);
}

std::vector<VSlaveRow> SlaveRows(const VNetNode& manager, const std::vector<VNetNode*>& project,
                                 int sortColumn) {
    std::vector<VSlaveRow> rows;
    if (!(StartupWord(manager) & kStartupMaster))
        return rows;
    for (VNetNode* n : project) {
        if (!n || n == &manager)
            continue;
        const uint16_t id = IdOf(*n);
        const VChannel* entry =
            id ? manager.FindObject(canopen::kIdxSlaveAssignment, static_cast<uint8_t>(id), true)
               : nullptr;
        const uint32_t v = EntryValueFor(*n, DeviceNumberOr(entry, 0));
        char idText[16];
        std::snprintf(idText, sizeof idText, "%-5s", n->GetNodeId().GetText().c_str());
        rows.push_back({n, n->GetName(), idText, DecimalText(v >> 16), DecimalText((v >> 8) & 0xFF),
                        (v & kSlaveGuard) ? "1" : "0", (v & kSlaveStart) ? "1" : "0"});
    }
    if (sortColumn == 0)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const VSlaveRow& a, const VSlaveRow& b) { return a.name < b.name; });
    else if (sortColumn == 1)
        std::stable_sort(rows.begin(), rows.end(), [](const VSlaveRow& a, const VSlaveRow& b) {
            return IdOf(*a.node) < IdOf(*b.node);
        });
    return rows;
}

VChannel* SlaveEntry(VNetNode& manager, uint16_t id, bool make, bool& made) {
    made = false;
    if (id == 0 || id > 127)
        return nullptr;
    const auto sub = static_cast<uint8_t>(id);
    VChannel* entry = manager.FindObject(canopen::kIdxSlaveAssignment, sub, true);
    if (entry || !make)
        return entry;
    entry = new VChannel(&manager);
    entry->SetIndexSubIndex(canopen::kIdxSlaveAssignment, sub, true);
    entry->SetName("SlaveAssignment_" + std::to_string(id));
    entry->SetAccessType(0);
    entry->SetValue(canopen::DataType::Unsigned32, "");
    entry->SetPdoMapping(0);
    manager.InsertObject(entry);
    made = true;
    return entry;
}

VSlaveFields SlaveFieldsOf(uint32_t value) {
    return {(value & kSlaveGuard) != 0, (value & kSlaveStart) != 0, DecimalText(value >> 16),
            DecimalText((value >> 8) & 0xFF)};
}

int CheckSlaveFields(const VSlaveFields& f) {
    uint32_t v = 0;
    if ((!f.time.empty() && !ReadField(f.time, 0, 0xFFFF, v)) ||
        (!f.retry.empty() && !ReadField(f.retry, 0, 0xFF, v)))
        return kResStartupGuardingOutOfRange;
    return 0;
}

uint32_t SlaveValue(const VSlaveFields& f) {
    uint32_t time = 0;
    uint32_t retry = 0;
    ReadField(f.time, 0, 0xFFFF, time);
    ReadField(f.retry, 0, 0xFF, retry);
    return kSlaveAssigned | (f.guard ? kSlaveGuard : 0) | (f.start ? kSlaveStart : 0) | retry << 8 |
           time << 16;
}

void CopyGuardingToSlaves(const VNetNode& manager, const std::vector<VNetNode*>& project) {
    for (VNetNode* n : project) {
        if (!n || n == &manager || IdOf(*n) == 0)
            continue;
        const VChannel* entry =
            manager.FindObject(canopen::kIdxSlaveAssignment, static_cast<uint8_t>(IdOf(*n)), true);
        if (!entry)
            continue;
        const uint32_t v = DeviceNumberOr(entry, 0);
        if (VChannel* time = n->FindObject(canopen::kIdxGuardTime, 0, false))
            time->GetValue().SetParameterValue(DecimalText(v >> 16));
        if (VChannel* factor = n->FindObject(canopen::kIdxLifeTimeFactor, 0, false))
            factor->GetValue().SetParameterValue(DecimalText((v >> 8) & 0xFF));
    }
}

int CompleteSlaveList(VNetNode& manager, const std::vector<VNetNode*>& project) {
    if (!manager.FindObject(canopen::kIdxSlaveAssignment, 0, false) &&
        !manager.FindObject(canopen::kIdxSlaveAssignment, 0, true))
        return 0;
    const bool master = (StartupWord(manager) & kStartupMaster) != 0;
    int made = 0;
    for (uint16_t id = 1; id <= 127; ++id) {
        if (id == IdOf(manager))
            continue;
        bool madeNow = false;
        VChannel* entry = SlaveEntry(manager, id, true, madeNow);
        made += madeNow ? 1 : 0;
        const VNetNode* slave = ProjectNodeOf(project, id);
        uint32_t v = DeviceNumberOr(entry, 0);
        v = (slave && master) ? (v | kSlaveAssigned) : (v & ~kSlaveAssigned);
        if (slave)
            v = EntryValueFor(*slave, v);
        SetDeviceNumber(entry, v);
    }
    return made;
}
