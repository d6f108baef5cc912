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

/// The node's object of the index (`object`), or a new record (not yet added to the node).
VChannel* ObjectOrNew(VChannelOwner& owner, VChannel* object, uint16_t index, uint32_t dataType,
                      const char* name, bool& created) {
    created = object == nullptr;
    if (created) {
        object = new VChannel(&owner);
        object->SetAccessType(Code(AccessType::ReadWrite));
        object->GetValue().SetDataType(dataType);
        object->SetName(name);
    }
    Shape(object, index, -1);
    object->SetObjectType(Code(ObjectCode::Record));
    return object;
}

/// The object's sub-object, made when missing and `create` (then with the value given).
VChannel* SubOrNew(VChannelOwner& owner, VChannel* object, uint8_t sub, bool create, int32_t access,
                   uint32_t dataType, const std::string& value, const std::string& name,
                   bool* created = nullptr) {
    VChannel* entry = object->FindElementBySubIndex(sub);
    if (created)
        *created = !entry && create;
    if (!entry && create) {
        entry = new VChannel(&owner);
        entry->SetAccessType(access);
        entry->SetValue(dataType, value);
        entry->SetName(name);
        Shape(entry, object->GetIndex(), sub);
        object->AddElement(entry);
    }
    if (entry)
        Shape(entry, object->GetIndex(), sub);
    return entry;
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

void VMapStruct::WritePdo(bool transmit, int n, VChannel* commObject, VChannel* mapObject) {
    VChannelOwner& owner = Owner();
    const uint16_t comm = PdoCommIndex(transmit, n);
    const uint16_t mapIndex = MapIndexOfComm(comm);
    VPDOCommPar& par = ComPar(transmit, n);
    const VPDOTransmissionType& type = par.mCobId.GetTransmissionType();
    // A value goes in only where the entry may take it; an entry made here takes it anyway.
    auto write = [this](VChannel* entry, uint32_t dataType, const std::string& text, bool created) {
        if (entry && (created || UpdateEntryAllowed(entry, text)))
            entry->SetValue(dataType, text);
    };
    bool made = false;

    // 1..7: the communication object.
    bool newComm = false;
    std::unique_ptr<VChannel> commOwned;
    VChannel* commObj = ObjectOrNew(owner, commObject, comm, Code(DataType::PdoCommParameter),
                                    transmit ? "TxPDOComPar" : "RxPDOComPar", newComm);
    if (newComm)
        commOwned.reset(commObj);
    SubOrNew(owner, commObj, 0, true, Code(AccessType::ReadOnly), Code(DataType::Unsigned8), "2",
             "NrOfEntries");

    VChannel* sub1 = SubOrNew(owner, commObj, kPdoCobIdSub, true, Code(AccessType::ReadWrite),
                              Code(DataType::Unsigned32), "", "COB-ID", &made);
    VPDOCobId cob = par.mCobId;
    if (!cob.IsValid()) {
        VPDOCobId current;
        ReadCobIdEntry(sub1, current);
        cob = mMgr->AllocPredefinedCobId(current.GetValue(), owner.GetNodeId().GetId(), comm);
    }
    write(sub1, Code(DataType::Unsigned32), HexPrefixed(cob.GetValue()), made);

    VChannel* sub2 = SubOrNew(owner, commObj, kPdoTransTypeSub, mNode->IsCompactPdoBitSet(2),
                              Code(AccessType::ReadWrite), Code(DataType::Unsigned8), "",
                              "TransmissionType", &made);
    write(sub2, Code(DataType::Unsigned8), std::to_string(type.GetType()), made);

    SubOrNew(owner, commObj, kPdoInhibitSub, mNode->IsCompactPdoBitSet(3),
             Code(AccessType::ReadWrite), Code(DataType::Unsigned16), "0",
             transmit ? "InhibitTime" : "InhibitTime_not_used");
    SubOrNew(owner, commObj, kPdoCompatibilitySub, mNode->IsCompactPdoBitSet(4),
             Code(AccessType::ReadWrite), Code(DataType::Unsigned8), "0", "CompatibilityEntry");

    const bool hasTimer = commObj->FindElementBySubIndex(kPdoEventTimerSub) != nullptr;
    const bool timerBit = mNode->IsCompactPdoBitSet(5);
    if (transmit) {
        const uint32_t timer = type.GetEventTimer();
        if (!hasTimer && timer != 0 && !timerBit) {
            mReport->Add(1, "TxPDO" + std::to_string(n) + ": Timer not supported\n");
        } else {
            VChannel* sub5 = SubOrNew(owner, commObj, kPdoEventTimerSub, timer != 0 && timerBit,
                                      Code(AccessType::ReadWrite), Code(DataType::Unsigned16), "",
                                      "EventTimer", &made);
            write(sub5, Code(DataType::Unsigned16), std::to_string(timer), made);
        }
    } else {
        VChannel* sub5 =
            SubOrNew(owner, commObj, kPdoEventTimerSub, timerBit, Code(AccessType::ReadWrite),
                     Code(DataType::Unsigned16), "", "EventTimer", &made);
        write(sub5, Code(DataType::Unsigned16), "0", made);
    }
    AnnounceHighestSub(commObj);
    if (commOwned)
        mNode->AddObject(commOwned.release());

    // 8: the mapping object.
    VPDOMapping& mapping = Mappings(transmit).At(n);
    bool newMap = false;
    std::unique_ptr<VChannel> mapOwned;
    VChannel* mapObj = ObjectOrNew(owner, mapObject, mapIndex, Code(DataType::PdoMapping),
                                   transmit ? "TxPDOMapping" : "RxPDOMapping", newMap);
    if (newMap)
        mapOwned.reset(mapObj);
    const uint32_t count = mapping.GetCount();
    VChannel* mapSub0 = SubOrNew(owner, mapObj, 0, true, Code(AccessType::ReadWrite),
                                 Code(DataType::Unsigned8), "", "NrOfMappedObjects", &made);
    write(mapSub0, Code(DataType::Unsigned8), HexPrefixed(count), made);
    for (uint32_t i = 0; i < count; ++i) {
        VIndexSubIndex& e = mapping.GetEntry(static_cast<int>(i));
        FillMappingLength(e);
        VChannel* sub =
            SubOrNew(owner, mapObj, static_cast<uint8_t>(i + 1), true, Code(AccessType::ReadWrite),
                     Code(DataType::Unsigned32), "", "mappedObj" + std::to_string(i + 1), &made);
        write(sub, Code(DataType::Unsigned32), HexPrefixed(e.GetKey()), made);
    }
    // 9: entries above the count go when the node's PDOs may change.
    if (mNode->CanAddPdos() && mapSub0 && mapSub0->IsChangeable()) {
        for (int s = static_cast<int>(count) + 1; s <= kLastMappingSub; ++s) {
            VChannel* extra = mapObj->FindElementBySubIndex(static_cast<uint8_t>(s));
            if (!extra)
                break;
            if (newMap) {
                mapObj->GetElements()->Remove(extra, true);
            } else {
                mNode->RemoveObject(extra);
            }
        }
    }
    if (mapOwned)
        mNode->AddObject(mapOwned.release());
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
            if (Mappings(transmit).IsDefined(n))
                WritePdo(transmit, n, commObject, mapObject);
            else
                ReleaseUnusedPdo(transmit, n, commObject, mapObject);
        }
    }
    mNode->AfterPdoWrite();
}
