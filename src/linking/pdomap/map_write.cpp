// Writing a node's PDO map back into its objects 0x1400..0x1BFF.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"
#include "include/canopen/access_type.h"
#include "include/canopen/data_type.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using canopen::AccessType;
using canopen::DataType;
using canopen::ObjectCode;

/// Mapping entries above the count are removed up to this sub-index.
constexpr int kLastMappingSub = kMaxPdoMapEntries + 1;

/// Marks an entry as a PDO object: its key, not mappable, sub-objects VAR.
void Shape(VChannel* ch, uint16_t index, int sub) {
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetPdoMapping(0);
    if (sub >= 0)
        ch->SetObjectType(Code(ObjectCode::Var));
}

/// A PDO object while the write-back fills it: the node's own, or a new record that the node
/// takes once it is filled.
struct PdoRecord {
    VChannel* object = nullptr;
    std::unique_ptr<VChannel> made; ///< the new record, not yet the node's
};

/// The node's object of the index (`object`), or a new record of the data type.
PdoRecord ObjectOrNew(VChannelOwner& owner, VChannel* object, uint16_t index, DataType type,
                      const char* name) {
    PdoRecord record;
    if (!object) {
        record.made = std::make_unique<VChannel>(&owner);
        object = record.made.get();
        object->SetAccessType(Code(AccessType::ReadWrite));
        object->GetValue().SetDataType(Code(type));
        object->SetName(name);
    }
    Shape(object, index, -1);
    object->SetObjectType(Code(ObjectCode::Record));
    record.object = object;
    return record;
}

/// A sub-object of a PDO object as the write-back makes it when it is missing.
struct SubObject {
    uint8_t sub = 0;
    std::string name;
    DataType type = DataType::Unsigned8;
    AccessType access = AccessType::ReadWrite;
    const char* initial = ""; ///< the value a sub-object made here starts with
};

/// A sub-object as SubOrNew finds or makes it.
struct FoundSub {
    VChannel* entry = nullptr; ///< null when missing and not made
    bool created = false;
};

/// The object's sub-object, made when missing and `create`.
FoundSub SubOrNew(VChannelOwner& owner, VChannel* object, const SubObject& want, bool create) {
    FoundSub found{object->FindElementBySubIndex(want.sub), false};
    if (!found.entry && create) {
        found.entry = new VChannel(&owner);
        found.entry->SetAccessType(Code(want.access));
        found.entry->SetValue(Code(want.type), want.initial);
        found.entry->SetName(want.name);
        Shape(found.entry, object->GetIndex(), want.sub);
        object->AddElement(found.entry);
        found.created = true;
    }
    if (found.entry)
        Shape(found.entry, object->GetIndex(), want.sub);
    return found;
}

/// Writes the value into the sub-object: only where the entry may take it, but always into an
/// entry made here.
void WriteValue(VMapStruct& map, const FoundSub& sub, DataType type, const std::string& value) {
    if (sub.entry && (sub.created || map.UpdateEntryAllowed(sub.entry, value)))
        sub.entry->SetValue(Code(type), value);
}

/// The object's sub-object, made when missing and `create`, takes the value.
void WriteSub(VMapStruct& map, VChannel* object, const SubObject& want, bool create,
              const std::string& value) {
    WriteValue(map, SubOrNew(map.Owner(), object, want, create), want.type, value);
}

/// Sub 0 of a record takes its highest sub-index, so that a reader limited by sub 0 sees
/// every sub-object (sub-objects made here would lie beyond the count of the file).
void AnnounceHighestSub(VChannel* object) {
    VChannel* sub0 = object->FindElementBySubIndex(0);
    if (!sub0 || !object->GetElements())
        return;
    uint32_t highest = 0;
    VChannelListIter it(object->GetElements(), false, false, false, false);
    while (const VChannel* sub = it.Next())
        highest = std::max<uint32_t>(highest, sub->GetSubIndex());
    VIntText present = ReadIntPrefix(sub0->GetValue().GetParameterValue());
    if (present.mFound && present.Fits32() && static_cast<uint32_t>(present.Signed()) == highest)
        return;
    sub0->SetValue(Code(DataType::Unsigned8), std::to_string(highest));
}

} // namespace

void VMapStruct::WriteCommObject(bool transmit, int n, VChannel* commObject) {
    VChannelOwner& owner = Owner();
    const uint16_t comm = PdoCommIndex(transmit, n);
    VPDOCommPar& par = ComPar(transmit, n);
    const VPDOTransmissionType& type = par.mCobId.GetTransmissionType();
    PdoRecord record = ObjectOrNew(owner, commObject, comm, DataType::PdoCommParameter,
                                   transmit ? "TxPDOComPar" : "RxPDOComPar");
    VChannel* object = record.object;
    SubOrNew(owner, object, {0, "NrOfEntries", DataType::Unsigned8, AccessType::ReadOnly, "2"},
             true);

    // The COB-ID: the PDO's identifier, or for an unused PDO one reserved without enabling it.
    const FoundSub sub1 =
        SubOrNew(owner, object, {kPdoCobIdSub, "COB-ID", DataType::Unsigned32}, true);
    VPDOCobId cob = par.mCobId;
    if (!cob.IsValid()) {
        VPDOCobId current;
        ReadCobIdEntry(sub1.entry, current);
        cob = mMgr->AllocPredefinedCobId(current.GetValue(), owner.GetNodeId().GetId(), comm);
    }
    WriteValue(*this, sub1, DataType::Unsigned32, HexPrefixed(cob.GetValue()));

    WriteSub(*this, object, {kPdoTransTypeSub, "TransmissionType", DataType::Unsigned8},
             mNode->IsCompactPdoBitSet(2), std::to_string(type.GetType()));
    SubOrNew(owner, object,
             {kPdoInhibitSub, transmit ? "InhibitTime" : "InhibitTime_not_used",
              DataType::Unsigned16, AccessType::ReadWrite, "0"},
             mNode->IsCompactPdoBitSet(3));
    SubOrNew(owner, object,
             {kPdoCompatibilitySub, "CompatibilityEntry", DataType::Unsigned8,
              AccessType::ReadWrite, "0"},
             mNode->IsCompactPdoBitSet(4));

    // The event timer: a transmit PDO's timer, 0 in a receive PDO.
    const SubObject timerSub{kPdoEventTimerSub, "EventTimer", DataType::Unsigned16};
    const bool hasTimer = object->FindElementBySubIndex(kPdoEventTimerSub) != nullptr;
    const bool timerBit = mNode->IsCompactPdoBitSet(5);
    if (transmit) {
        const uint32_t timer = type.GetEventTimer();
        if (!hasTimer && timer != 0 && !timerBit)
            mReport->Add(1, "TxPDO" + std::to_string(n) + ": Timer not supported\n");
        else
            WriteSub(*this, object, timerSub, timer != 0 && timerBit, std::to_string(timer));
    } else {
        WriteSub(*this, object, timerSub, timerBit, "0");
    }
    AnnounceHighestSub(object);
    if (record.made)
        mNode->AddObject(record.made.release());
}

void VMapStruct::WriteMapObject(bool transmit, int n, VChannel* mapObject) {
    VChannelOwner& owner = Owner();
    VPDOMapping& mapping = Mappings(transmit).At(n);
    PdoRecord record = ObjectOrNew(owner, mapObject, PdoMapIndex(transmit, n), DataType::PdoMapping,
                                   transmit ? "TxPDOMapping" : "RxPDOMapping");
    VChannel* object = record.object;
    const uint32_t count = mapping.GetCount();
    const FoundSub sub0 =
        SubOrNew(owner, object, {0, "NrOfMappedObjects", DataType::Unsigned8}, true);
    WriteValue(*this, sub0, DataType::Unsigned8, HexPrefixed(count));
    for (uint32_t i = 0; i < count; ++i) {
        VIndexSubIndex& e = mapping.GetEntry(static_cast<int>(i));
        FillMappingLength(e);
        WriteSub(*this, object,
                 {static_cast<uint8_t>(i + 1), "mappedObj" + std::to_string(i + 1),
                  DataType::Unsigned32},
                 true, HexPrefixed(e.GetKey()));
    }
    // Entries above the count go when the node's PDOs may change.
    if (mNode->CanAddPdos() && sub0.entry && sub0.entry->IsChangeable()) {
        for (int s = static_cast<int>(count) + 1; s <= kLastMappingSub; ++s) {
            VChannel* extra = object->FindElementBySubIndex(static_cast<uint8_t>(s));
            if (!extra)
                break;
            if (record.made)
                object->GetElements()->Remove(extra, true);
            else
                mNode->RemoveObject(extra);
        }
    }
    if (record.made)
        mNode->AddObject(record.made.release());
}

void VMapStruct::ReleaseUnusedPdo(bool transmit, int n, VChannel* commObject, VChannel* mapObject) {
    VChannelOwner& owner = Owner();
    const uint16_t comm = PdoCommIndex(transmit, n);
    VChannel* sub1 = SubEntry(commObject, kPdoCobIdSub);
    if (sub1 && sub1->IsChangeable()) {
        VPDOCobId current;
        ReadCobIdEntry(sub1, current);
        VPDOCobId c =
            mMgr->AllocPredefinedCobId(current.GetValue(), owner.GetNodeId().GetId(), comm);
        sub1->GetValue().SetParameterValue(HexPrefixed(c.GetValue()));
    }
    if (mapObject && mNode->CanAddPdos())
        mNode->RemoveObject(mapObject);
}

void VMapStruct::WriteToNode() {
    // The node's PDO objects, found in one pass. Writing PDO n makes or removes only the
    // objects of PDO n, so the pointers of the PDOs still to come stay right.
    const std::vector<VChannel*> objects =
        CollectObjectsInRange(&Owner(), canopen::kIdxPdoParamFirst, canopen::kIdxPdoParamLast);
    auto objectAt = [&objects](uint16_t index) {
        return objects[static_cast<size_t>(index - canopen::kIdxPdoParamFirst)];
    };
    for (bool transmit : {true, false}) {
        for (int n = 0; n < canopen::kPdoCountMax; ++n) {
            const uint16_t comm = PdoCommIndex(transmit, n);
            VChannel* commObject = objectAt(comm);
            VChannel* mapObject = objectAt(MapIndexOfComm(comm));
            if (Mappings(transmit).IsDefined(n)) {
                WriteCommObject(transmit, n, commObject);
                WriteMapObject(transmit, n, mapObject);
            } else {
                ReleaseUnusedPdo(transmit, n, commObject, mapObject);
            }
        }
    }
    mNode->AfterPdoWrite();
}
