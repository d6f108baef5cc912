// Mapping entries that follow the network variables they map.

#include "model/node/dyn_map_list.h"
#include "model/channel/channel_report.h"
#include "res/res_ids.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "base/types/pdo_cob_id.h"
#include "base/util/hex.h"
#include "include/canopen/data_type.h"
#include "include/canopen/object_index.h"

#include <algorithm>

namespace {

using canopen::DataType;

/// Dummy entries by size: the unsigned CANopen data type of that size is the dummy's index.
struct Dummy {
    uint32_t bits;
    DataType type;
};
constexpr Dummy kDummies[] = {
    {1, DataType::Boolean},     {8, DataType::Unsigned8},   {16, DataType::Unsigned16},
    {24, DataType::Unsigned24}, {32, DataType::Unsigned32}, {40, DataType::Unsigned40},
    {48, DataType::Unsigned48}, {56, DataType::Unsigned56}, {64, DataType::Unsigned64},
};

} // namespace

uint32_t VDynMapList::DummyOfSize(uint32_t bits) {
    for (const Dummy& d : kDummies)
        if (d.bits == bits)
            return Code(d.type) << 16 | d.bits;
    return 0;
}

VDynMapList::VDynMapList(VNetNode& node) : mNode(node) {
    const VChannelList* list = node.GetObjects();
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        VChannel* obj = list->GetSlot(i);
        if (obj == nullptr || !canopen::IsPdoMap(obj->GetIndex()) || obj->GetElements() == nullptr)
            continue;
        const VChannelList* subs = obj->GetElements();
        for (int k = 0; k < subs->GetSlotCount(); ++k) {
            VChannel* sub = subs->GetSlot(k);
            if (sub == nullptr || sub->GetSubIndex() == 0)
                continue;
            bool ok = false;
            const auto v = static_cast<uint32_t>(sub->GetValue().GetParameterValueAsInt(ok));
            if (!ok)
                continue;
            VIndexSubIndex key;
            key.SetMappingValue(v);
            VChannel* target = node.FindObjectAt(key);
            if (target != nullptr) {
                if (VChannel::IsDynamicChannel(target))
                    mEntries.push_back({sub, target,
                                        static_cast<uint8_t>(GetBitLength(target->GetDataType())),
                                        v});
                continue;
            }
            if (key.GetIndex() <= canopen::kIdxDataTypeLast)
                continue;
            VChannel* cob = node.FindObject(obj->GetIndex() - canopen::kPdoMapOffset, 1, true);
            if (cob == nullptr || !VPDOCobId(cob->GetValue().GetParameterValue()).IsValid())
                continue;
            mError = true;
            ReportNode(gReport, &node);
            gReport.Add(1, ": PDO " + HexUpper(obj->GetIndex()) + "H inconsistent\n");
            gReport.Add(0, std::string(VResStr(kResMapsObject).GetText()) +
                               HexUpper(key.GetIndex()) + " " + HexUpper(key.GetSubIndex()) +
                               VResStr(kResNodeLacksObject).GetText());
            gReport.NewLine();
        }
    }
}

void VDynMapList::Forget(const VChannel* target) {
    for (Entry& e : mEntries)
        if (e.mTarget == target)
            e.mTarget = nullptr;
}

void VDynMapList::RemoveEntry(VChannel* mapping) {
    // Later entries move up one place so the PDO keeps no hole; the count follows.
    VChannel* obj = mNode.FindObject(mapping->GetIndex(), 0, false);
    if (obj == nullptr)
        return;
    const uint8_t removed = mapping->GetSubIndex();
    mNode.RemoveObject(mapping, true);
    VChannelList* subs = obj->GetElements();
    for (int s = removed + 1; s <= 0xFE; ++s)
        if (VChannel* later = obj->FindElementBySubIndex(static_cast<uint8_t>(s))) {
            VChannel* prev = obj->FindElementBySubIndex(static_cast<uint8_t>(s - 1));
            if (prev != nullptr)
                break;
            later->SetIndexSubIndex(later->GetIndex(), static_cast<uint8_t>(s - 1), true);
            subs->Sort();
        }
    if (VChannel* count = obj->FindElementBySubIndex(0)) {
        bool ok = false;
        const int32_t n = count->GetValue().GetParameterValueAsInt(ok);
        if (ok && n >= removed && n > 0)
            count->GetValue().SetHexValue(static_cast<uint32_t>(n - 1));
    }
}

VDynMapList::~VDynMapList() {
    if (mError)
        return;
    std::vector<VChannel*> remove;
    for (Entry& e : mEntries) {
        if (e.mTarget != nullptr) {
            const VIndexSubIndex& k = e.mTarget->GetIndexSubIndex();
            e.mMapping->GetValue().SetParameterValue(HexPrefixed(
                uint32_t{k.GetIndex()} << 16 | uint32_t{k.GetSubIndex()} << 8 | e.mBitLength));
            continue;
        }
        const uint32_t size = (e.mOldValue & 0xFF) != 0 ? (e.mOldValue & 0xFF) : e.mBitLength;
        if (const uint32_t dummy = DummyOfSize(size)) {
            e.mMapping->GetValue().SetParameterValue(HexPrefixed(dummy, 8));
        } else {
            ReportNode(gReport, &mNode);
            gReport.Add(1, ": PDO " + HexUpper(e.mMapping->GetIndex()) + "H entry " +
                               std::to_string(e.mMapping->GetSubIndex()) +
                               " removed: its variable moved and no dummy entry has " +
                               std::to_string(size) + " bits\n");
            remove.push_back(e.mMapping);
        }
    }
    // From the highest sub-index down, so the places of the others stay known.
    std::sort(remove.begin(), remove.end(), [](const VChannel* a, const VChannel* b) {
        return a->GetIndexSubIndex() > b->GetIndexSubIndex();
    });
    for (VChannel* m : remove)
        RemoveEntry(m);
}
