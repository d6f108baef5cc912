#include "linking/cnxnedit/predef_set.h"

#include "base/types/index_sub_index.h"
#include "base/types/pdo_transmission_type.h"
#include "include/canopen/object_index.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/cnxnedit/link_edit.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/commrules/pdo_number.h"
#include "model/modobjects/module_objects.h"
#include "model/node/netnode.h"

#include <algorithm>
#include <set>
#include <cstdio>

namespace {

/// The most mapping entries a PDO takes.
constexpr int kMaxMappingEntries = 64;
/// The PDOs of each direction that take identifiers of the predefined set.
constexpr int kPredefinedPdos = 4;
/// COB-ID bases of the predefined set: receive PDOs 1..4, transmit PDOs 1..4.
constexpr uint32_t kRxBase[kPredefinedPdos] = {0x200, 0x300, 0x400, 0x500};
constexpr uint32_t kTxBase[kPredefinedPdos] = {0x180, 0x280, 0x380, 0x480};
constexpr uint32_t kCobIdInvalid = 0x80000000u;

/// The entry's value as a number: its default with the node id, else (with the fall-back)
/// its parameter value. The text it read is given back.
bool ReadValue(const VChannel& entry, uint16_t nodeId, bool fallBack, uint32_t& value,
               std::string* text = nullptr) {
    bool ok = false;
    int32_t v = entry.GetValue().GetDefaultAsInt(nodeId, ok);
    if (ok) {
        value = static_cast<uint32_t>(v);
        if (text) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
            *text = buffer;
        }
        return true;
    }
    if (!fallBack)
        return false;
    v = entry.GetValue().GetParameterValueAsInt(ok);
    if (!ok)
        return false;
    value = static_cast<uint32_t>(v);
    if (text)
        *text = entry.GetValue().GetParameterValue();
    return true;
}

std::string Hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%lx", static_cast<unsigned long>(value));
    return buffer;
}

class VPredefinedRun {
public:
    VPredefinedRun(VNetNode& from, VNetNode& to, VCnxnMgr& links, const VCnxnMgr& global,
                   const VPredefinedSetOptions& options, VPredefinedSetChanges& changes)
        : mFrom(from), mTo(to), mLinks(links), mGlobal(global), mOptions(options),
          mChanges(changes), mNodeId(from.GetNodeId().GetId()) {}

    void RemoveUnlinkedNetVars();
    void ApplyPdo(uint16_t index);

private:
    /// Writes the entry's parameter value when the entry may be changed.
    void Write(VChannel* entry, const std::string& text);
    void Mark(VChannel* entry);
    VPDOTransmissionType TypeOf(const VChannel* typeEntry) const;
    bool CobIdOf(uint16_t index, const VChannel& cobIdEntry, uint32_t& cobId) const;

    VNetNode& mFrom;
    VNetNode& mTo;
    VCnxnMgr& mLinks;
    const VCnxnMgr& mGlobal;
    const VPredefinedSetOptions& mOptions;
    VPredefinedSetChanges& mChanges;
    uint16_t mNodeId;
};

void VPredefinedRun::Write(VChannel* entry, const std::string& text) {
    if (!entry || !entry->IsChangeable() || entry->GetValue().GetParameterValue() == text)
        return;
    mChanges.written.emplace_back(entry, entry->GetValue().GetParameterValue());
    entry->GetValue().SetParameterValue(text);
}

void VPredefinedRun::Mark(VChannel* entry) {
    if (!entry || entry->HasPdoMark())
        return;
    mChanges.marked.emplace_back(entry, false);
    entry->SetPdoMark(true);
}

void VPredefinedRun::RemoveUnlinkedNetVars() {
    bool removed = true;
    while (removed) {
        removed = false;
        std::vector<VChannel*> entries;
        ForEachEntry(mTo, [&](VChannel* e) { entries.push_back(e); });
        for (VChannel* e : entries) {
            if (!VChannel::IsDynamicChannel(e) || mLinks.GetPartner(&mTo, e, 1) ||
                mGlobal.GetPartner(&mTo, e, 1))
                continue;
            mChanges.TakeOut(mTo, e);
            removed = true;
            break;
        }
    }
}

VPDOTransmissionType VPredefinedRun::TypeOf(const VChannel* typeEntry) const {
    VPDOTransmissionType type;
    uint32_t value = 0;
    if (typeEntry && ReadValue(*typeEntry, mNodeId, true, value) && value <= 0xFF) {
        type.SetType(value);
        type.SetPriorityClass(VPDOTransmissionType::DefaultClass(value));
    }
    return type;
}

bool VPredefinedRun::CobIdOf(uint16_t index, const VChannel& cobIdEntry, uint32_t& cobId) const {
    const int rx = index - canopen::kIdxRxPdoCommFirst;
    const int tx = index - canopen::kIdxTxPdoCommFirst;
    if (rx >= 0 && rx < kPredefinedPdos) {
        cobId = kRxBase[rx] + mNodeId;
        return true;
    }
    if (tx >= 0 && tx < kPredefinedPdos) {
        cobId = kTxBase[tx] + mNodeId;
        return true;
    }
    // A fixed identifier of a later PDO is kept; a changeable one gets none.
    if (!cobIdEntry.IsWritable() && ReadValue(cobIdEntry, mNodeId, true, cobId)) {
        cobId &= ~kCobIdInvalid;
        return true;
    }
    cobId = kCobIdInvalid;
    return false;
}

void VPredefinedRun::ApplyPdo(uint16_t index) {
    VChannel* comm = mFrom.FindObject(index, 0, false);
    VChannel* cobIdEntry = mFrom.FindObject(index, 1, true);
    if (!comm || !cobIdEntry)
        return;
    VChannel* typeEntry = mFrom.FindObject(index, 2, true);
    const VPDOTransmissionType type = TypeOf(typeEntry);
    uint32_t cobId = kCobIdInvalid;
    const bool marked = CobIdOf(index, *cobIdEntry, cobId) && mOptions.markAssigned;

    const uint16_t mapIndex = static_cast<uint16_t>(index + canopen::kPdoMapOffset);
    VChannel* countEntry = mFrom.FindObject(mapIndex, 0, true);
    if (!countEntry)
        return;
    uint32_t count = 0;
    if (!ReadValue(*countEntry, mNodeId, mOptions.fallBack, count))
        count = 0;
    int n = static_cast<int>(std::min<uint32_t>(count, kMaxMappingEntries));
    if (n <= 0)
        return;
    const bool receivePdo = canopen::IsRxPdoComm(index);
    for (int j = 1; j <= n; ++j) {
        VChannel* entry = mFrom.FindObject(mapIndex, static_cast<uint8_t>(j), true);
        uint32_t mapping = 0;
        std::string text;
        if (!entry || !ReadValue(*entry, mNodeId, mOptions.fallBack, mapping, &text)) {
            n = j - 1;
            break;
        }
        VIndexSubIndex key;
        key.SetMappingValue(mapping);
        VChannel* mapped = mFrom.FindObjectAt(key);
        if (!mapped || !mTo.CanCreateNetVar(mapped)) {
            n = j - 1;
            break;
        }
        VChannel* variable = mTo.CreateNetVarFrom(*mapped);
        if (!variable) {
            n = j - 1;
            break;
        }
        mChanges.created.push_back(variable);
        Write(entry, text);
        variable->SetName(mOptions.prefix + mapped->GetName() + mOptions.suffix);
        std::string unique;
        if (mTo.MakeIdentifier(variable, unique) != 0 && !unique.empty())
            variable->SetName(unique);
        auto* link = receivePdo ? new VCnxn(variable, mapped, type, type.GetPriority())
                                : new VCnxn(mapped, variable, type, type.GetPriority());
        if (marked) {
            // The from node's own PDO carries the link.
            if (receivePdo)
                link->SetReceiverPdo(index);
            else
                link->SetSenderPdo(index);
            Mark(comm);
            Mark(cobIdEntry);
        }
        mLinks.Add(link);
    }
    Write(countEntry, std::to_string(n));
    Write(cobIdEntry, Hex(cobId));
    if (typeEntry)
        Write(typeEntry, Hex(type.GetType()));
}

} // namespace

void VPredefinedSetChanges::Undo() {
    for (auto it = marked.rbegin(); it != marked.rend(); ++it)
        it->first->SetPdoMark(it->second);
    for (auto it = written.rbegin(); it != written.rend(); ++it)
        it->first->GetValue().SetParameterValue(it->second);
    for (auto it = created.rbegin(); it != created.rend(); ++it)
        if (VNetNode* node = (*it)->GetNode())
            node->RemoveObject(*it, true);
    for (auto it = madeParents.rbegin(); it != madeParents.rend(); ++it)
        it->first->RemoveObject(it->second, true);
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        it->first->InsertObject(it->second.release());
    *this = {};
}

void VPredefinedSetChanges::TakeOut(VNetNode& node, VChannel* entry) {
    const auto made = std::find(created.begin(), created.end(), entry);
    if (made != created.end()) {
        created.erase(made);
        node.RemoveObject(entry, true);
        return;
    }
    const auto parent = std::find_if(madeParents.begin(), madeParents.end(),
                                     [entry](const auto& p) { return p.second == entry; });
    if (parent != madeParents.end()) {
        madeParents.erase(parent);
        node.RemoveObject(entry, true);
        return;
    }
    node.RemoveObject(entry, false);
    removed.emplace_back(&node, std::unique_ptr<VChannel>(entry));
}

void VPredefinedSetChanges::Commit() {
    *this = {};
}

std::string DefaultPredefinedPrefix(const VNetNode& from) {
    if (!from.GetNetVarPrefix().empty())
        return from.GetNetVarPrefix();
    return "N" + from.GetNodeId().GetText() + "_";
}

VPredefinedSetResult ApplyPredefinedSet(VNetNode& from, VNetNode& to, VCnxnMgr& links,
                                        const VCnxnMgr& global,
                                        const VPredefinedSetOptions& options,
                                        VPredefinedSetChanges& changes) {
    if (!from.GetNodeId().IsValid())
        return VPredefinedSetResult::kNoNodeId;
    VPDONumber counts;
    counts.ReadFromNode(from);
    if (counts.mRxTotal < 0 || counts.mTxTotal < 0)
        return VPredefinedSetResult::kNoPdoCounts;
    {
        VNodeCnxnIterator it(&global, &from);
        while (VCnxn* c = it.Next())
            if (c->GetSrc()->GetOwner() != &to && c->GetDst()->GetOwner() != &to)
                return VPredefinedSetResult::kLinkedToThirdNode;
    }
    ClipPdoMappingsToObjects(from);
    RemoveLinksOfNodes(links, &from, nullptr);

    std::set<VChannel*> objectsBefore;
    VChannelList* list = to.GetObjects();
    for (int i = 0; list && i < list->GetSlotCount(); ++i)
        objectsBefore.insert(list->GetSlot(i));
    VPredefinedRun run(from, to, links, global, options, changes);
    if (options.removeUnlinked)
        run.RemoveUnlinkedNetVars();
    const int limit = options.allPdos ? canopen::kPdoCountMax : kPredefinedPdos;
    const int rx = std::min({counts.mRxTotal, limit, int(canopen::kPdoCountMax)});
    const int tx = std::min({counts.mTxTotal, limit, int(canopen::kPdoCountMax)});
    for (int i = 0; i < rx; ++i)
        run.ApplyPdo(static_cast<uint16_t>(canopen::kIdxRxPdoCommFirst + i));
    for (int i = 0; i < tx; ++i)
        run.ApplyPdo(static_cast<uint16_t>(canopen::kIdxTxPdoCommFirst + i));
    // The arrays the to node made for the new variables go with them on an undo.
    for (int i = 0; list && i < list->GetSlotCount(); ++i) {
        VChannel* object = list->GetSlot(i);
        if (object && !objectsBefore.count(object) &&
            std::find(changes.created.begin(), changes.created.end(), object) ==
                changes.created.end())
            changes.madeParents.emplace_back(&to, object);
    }
    return VPredefinedSetResult::kApplied;
}
