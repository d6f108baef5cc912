// Writing a node's PDO map back into its objects 0x1400..0x1BFF.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/pdo_objects.h"
#include "linking/pdomap/map_struct.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "base/types/int_text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kDTUnsigned8 = 5;
constexpr uint32_t kDTUnsigned16 = 6;
constexpr uint32_t kDTUnsigned32 = 7;
constexpr uint32_t kDTPdoCommPar = 0x20;
constexpr uint32_t kDTPdoMapping = 0x21;
constexpr uint8_t kInhibitSub = 3;
constexpr uint8_t kCompatibilitySub = 4;
constexpr uint8_t kEventTimerSub = 5;
constexpr int kLastMappingSub = 65;
constexpr uint16_t kLastTxPdoMapping = 0x1BFF; ///< last PDO object (transmit mapping)

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(v));
    return buf;
}

/// Marks an entry as a PDO object: its key, not mappable, sub-objects VAR.
void Shape(VChannel* ch, uint16_t index, int sub) {
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetPdoMapping(0);
    if (sub >= 0)
        ch->SetObjectType(kOTVar);
}

/// The node's object of the index (`object`), or a new record (not yet added to the node).
VChannel* ObjectOrNew(VChannelOwner& owner, VChannel* object, uint16_t index, uint32_t dataType,
                      const char* name, bool& created) {
    created = object == nullptr;
    if (created) {
        object = new VChannel(&owner);
        object->SetAccessType(kAccessRW);
        object->GetValue().SetDataType(dataType);
        object->SetName(name);
    }
    Shape(object, index, -1);
    object->SetObjectType(kOTRecord);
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
    sub0->SetValue(kDTUnsigned8, std::to_string(highest));
}

} // namespace

void VMapStruct::WritePdo(bool transmit, int n, VChannel* commObject, VChannel* mapObject) {
    VChannelOwner& owner = Owner();
    const uint16_t comm = static_cast<uint16_t>((transmit ? kFirstTxPdoComm : kFirstRxPdoComm) + n);
    const uint16_t mapIndex = static_cast<uint16_t>(comm + kPdoMappingOffset);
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
    VChannel* commObj = ObjectOrNew(owner, commObject, comm, kDTPdoCommPar,
                                    transmit ? "TxPDOComPar" : "RxPDOComPar", newComm);
    if (newComm)
        commOwned.reset(commObj);
    SubOrNew(owner, commObj, 0, true, kAccessRO, kDTUnsigned8, "2", "NrOfEntries");

    VChannel* sub1 =
        SubOrNew(owner, commObj, kPdoCobIdSub, true, kAccessRW, kDTUnsigned32, "", "COB-ID", &made);
    VPDOCobId cob = par.mCobId;
    if (!cob.IsValid()) {
        VPDOCobId current;
        ReadCobIdEntry(sub1, current);
        cob = mMgr->AllocPredefinedCobId(current.GetValue(), owner.GetNodeId().GetId(), comm);
    }
    write(sub1, kDTUnsigned32, Hex(cob.GetValue()), made);

    VChannel* sub2 = SubOrNew(owner, commObj, kPdoTransTypeSub, mNode->IsCompactPdoBitSet(2),
                              kAccessRW, kDTUnsigned8, "", "TransmissionType", &made);
    write(sub2, kDTUnsigned8, std::to_string(type.GetType()), made);

    SubOrNew(owner, commObj, kInhibitSub, mNode->IsCompactPdoBitSet(3), kAccessRW, kDTUnsigned16,
             "0", transmit ? "InhibitTime" : "InhibitTime_not_used");
    SubOrNew(owner, commObj, kCompatibilitySub, mNode->IsCompactPdoBitSet(4), kAccessRW,
             kDTUnsigned8, "0", "CompatibilityEntry");

    const bool hasTimer = commObj->FindElementBySubIndex(kEventTimerSub) != nullptr;
    const bool timerBit = mNode->IsCompactPdoBitSet(5);
    if (transmit) {
        const uint32_t timer = type.GetEventTimer();
        if (!hasTimer && timer != 0 && !timerBit) {
            mReport->Add(1, "TxPDO" + std::to_string(n) + ": Timer not supported\n");
        } else {
            VChannel* sub5 = SubOrNew(owner, commObj, kEventTimerSub, timer != 0 && timerBit,
                                      kAccessRW, kDTUnsigned16, "", "EventTimer", &made);
            write(sub5, kDTUnsigned16, std::to_string(timer), made);
        }
    } else {
        VChannel* sub5 = SubOrNew(owner, commObj, kEventTimerSub, timerBit, kAccessRW,
                                  kDTUnsigned16, "", "EventTimer", &made);
        write(sub5, kDTUnsigned16, "0", made);
    }
    AnnounceHighestSub(commObj);
    if (commOwned)
        mNode->AddObject(commOwned.release());

    // 8: the mapping object.
    VPDOMapping& mapping = Mappings(transmit).At(n);
    bool newMap = false;
    std::unique_ptr<VChannel> mapOwned;
    VChannel* mapObj = ObjectOrNew(owner, mapObject, mapIndex, kDTPdoMapping,
                                   transmit ? "TxPDOMapping" : "RxPDOMapping", newMap);
    if (newMap)
        mapOwned.reset(mapObj);
    const uint32_t count = mapping.GetCount();
    VChannel* mapSub0 =
        SubOrNew(owner, mapObj, 0, true, kAccessRW, kDTUnsigned8, "", "NrOfMappedObjects", &made);
    write(mapSub0, kDTUnsigned8, Hex(count), made);
    for (uint32_t i = 0; i < count; ++i) {
        VIndexSubIndex& e = mapping.GetEntry(static_cast<int>(i));
        FillMappingLength(e);
        VChannel* sub = SubOrNew(owner, mapObj, static_cast<uint8_t>(i + 1), true, kAccessRW,
                                 kDTUnsigned32, "", "mappedObj" + std::to_string(i + 1), &made);
        write(sub, kDTUnsigned32, Hex(e.GetKey()), made);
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
    const uint16_t comm = static_cast<uint16_t>((transmit ? kFirstTxPdoComm : kFirstRxPdoComm) + n);
    VChannel* sub1 = SubEntry(commObject, kPdoCobIdSub);
    if (sub1 && sub1->IsChangeable()) {
        VPDOCobId current;
        ReadCobIdEntry(sub1, current);
        VPDOCobId c =
            mMgr->AllocPredefinedCobId(current.GetValue(), owner.GetNodeId().GetId(), comm);
        sub1->GetValue().SetParameterValue(Hex(c.GetValue()));
    }
    if (mapObject && mNode->CanAddPdos())
        mNode->RemoveObject(mapObject);
}

void VMapStruct::WriteToNode() {
    // The node's PDO objects, found in one pass. Writing PDO n makes or removes only the
    // objects of PDO n, so the pointers of the PDOs still to come stay right.
    const std::vector<VChannel*> objects =
        CollectObjectsInRange(&Owner(), kFirstRxPdoComm, kLastTxPdoMapping);
    auto objectAt = [&objects](uint16_t index) {
        return objects[static_cast<size_t>(index - kFirstRxPdoComm)];
    };
    for (bool transmit : {true, false}) {
        for (int n = 0; n < kMapPdosPerDirection; ++n) {
            const uint16_t comm =
                static_cast<uint16_t>((transmit ? kFirstTxPdoComm : kFirstRxPdoComm) + n);
            VChannel* commObject = objectAt(comm);
            VChannel* mapObject = objectAt(static_cast<uint16_t>(comm + kPdoMappingOffset));
            if (Mappings(transmit).IsDefined(n))
                WritePdo(transmit, n, commObject, mapObject);
            else
                ReleaseUnusedPdo(transmit, n, commObject, mapObject);
        }
    }
    mNode->AfterPdoWrite();
}
