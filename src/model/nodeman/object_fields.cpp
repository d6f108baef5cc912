#include "model/nodeman/object_fields.h"

#include "base/types/pdo_cob_id.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_numbers.h"
#include "res/res_ids.h"

#include <cstdio>

namespace {

constexpr uint32_t kLastCyclicType = 240;

const VChannel* SubOf(const VNetNode& node, uint16_t index, uint8_t sub) {
    return node.FindObject(index, sub, true);
}

std::string Format(const char* format, uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

VTransmissionKind TransmissionKindOf(std::string_view text) {
    uint32_t type = 0;
    if (!ReadField(text, 0, 255, type))
        return VTransmissionKind::Other;
    if (type == 0)
        return VTransmissionKind::Synchronous0;
    if (type <= kLastCyclicType)
        return VTransmissionKind::Cyclic;
    switch (type) {
    case 252:
        return VTransmissionKind::RtrSync;
    case 253:
        return VTransmissionKind::RtrEvent;
    case 254:
        return VTransmissionKind::EventMaker;
    case 255:
        return VTransmissionKind::EventProfile;
    default:
        return VTransmissionKind::Other;
    }
}

std::string TransmissionTextFor(VTransmissionKind kind, const std::string& typed) {
    switch (kind) {
    case VTransmissionKind::Synchronous0:
        return "0";
    case VTransmissionKind::Cyclic:
        // A fixed number left from another kind starts the cyclic kind at every SYNC.
        return TransmissionKindOf(typed) == VTransmissionKind::Cyclic ||
                       TransmissionKindOf(typed) == VTransmissionKind::Other
                   ? typed
                   : "1";
    case VTransmissionKind::RtrSync:
        return "252";
    case VTransmissionKind::RtrEvent:
        return "253";
    case VTransmissionKind::EventMaker:
        return "254";
    case VTransmissionKind::EventProfile:
        return "255";
    case VTransmissionKind::Other:
        return typed;
    }
    return typed;
}

bool TransmissionTypeTyped(VTransmissionKind kind) {
    return kind == VTransmissionKind::Cyclic || kind == VTransmissionKind::Other;
}

bool LoadPdoCommFields(const VNetNode& node, uint16_t index, bool locked, VPdoCommFields& f) {
    f = VPdoCommFields();
    const VChannel* object = node.FindObject(index, 0, false);
    const VChannel* count = SubOf(node, index, 0);
    const VChannel* cobId = SubOf(node, index, 1);
    const VChannel* type = SubOf(node, index, 2);
    const VChannel* inhibit = SubOf(node, index, 3);
    if (!object && !count && !cobId && !type && !inhibit)
        return false;
    f.name = object ? object->GetName() : "";
    f.entries = DeviceNumberOr(count, 2);
    if (cobId) {
        uint32_t value = 0;
        const VPDOCobId c = DeviceNumber(cobId, value) ? VPDOCobId::FromValue(value) : VPDOCobId();
        f.hasCobId = true;
        f.cobIdEditable = !locked;
        f.cobIdText = HexText(c.GetId());
        f.valid = c.IsValid();
        f.remoteAllowed = c.IsRemoteAllowed();
        f.extended = c.IsExtended();
    }
    if (type) {
        f.hasType = true;
        f.typeEditable = !locked;
        uint32_t value = 0;
        f.typeText =
            DeviceNumber(type, value) ? DecimalText(value) : type->GetValue().GetDeviceValue();
    }
    if (inhibit) {
        f.hasInhibit = true;
        f.inhibitEditable = !locked && f.entries >= 3;
        uint32_t value = 0;
        f.inhibitText = DeviceNumber(inhibit, value) ? DecimalText(value)
                                                     : inhibit->GetValue().GetDeviceValue();
    }
    return true;
}

int CheckPdoCommFields(const VPdoCommFields& f) {
    uint32_t n = 0;
    if (f.hasCobId && f.cobIdEditable &&
        !ReadField(f.cobIdText, 0, f.extended ? VPDOCobId::kIdMask : VPDOCobId::kId11Mask, n))
        return kResCobIdOutOfRange;
    if (f.hasType && f.typeEditable) {
        const uint32_t max =
            TransmissionKindOf(f.typeText) == VTransmissionKind::Cyclic ? kLastCyclicType : 255;
        if (!ReadField(f.typeText, 0, max, n))
            return kResTransmissionTypeOutOfRange;
    }
    if (f.hasInhibit && f.inhibitEditable && !ReadField(f.inhibitText, 0, 0xFFFF, n))
        return kResInhibitTimeOutOfRange;
    return 0;
}

uint32_t PdoCommTransmissionType(const VPdoCommFields& f) {
    uint32_t type = 0;
    ReadField(f.typeText, 0, 255, type);
    return type;
}

void StorePdoCommFields(VNetNode& node, uint16_t index, const VPdoCommFields& loaded,
                        const VPdoCommFields& edited) {
    VChannel* cobId = node.FindObject(index, 1, true);
    if (cobId && edited.cobIdEditable &&
        (edited.cobIdText != loaded.cobIdText || edited.valid != loaded.valid ||
         edited.remoteAllowed != loaded.remoteAllowed || edited.extended != loaded.extended)) {
        uint32_t id = 0;
        ReadField(edited.cobIdText, 0, VPDOCobId::kIdMask, id);
        VPDOCobId c;
        c.Set(id, edited.remoteAllowed, edited.extended);
        if (!edited.valid)
            c.Invalidate();
        SetDeviceNumber(cobId, c.GetValue());
    }
    uint32_t n = 0;
    VChannel* type = node.FindObject(index, 2, true);
    if (type && edited.typeEditable && edited.typeText != loaded.typeText &&
        ReadField(edited.typeText, 0, 255, n))
        type->GetValue().SetDeviceValue(DecimalText(n));
    VChannel* inhibit = node.FindObject(index, 3, true);
    if (inhibit && edited.inhibitEditable && edited.inhibitText != loaded.inhibitText &&
        ReadField(edited.inhibitText, 0, 0xFFFF, n))
        inhibit->GetValue().SetDeviceValue(DecimalText(n));
}

VMapEntryFields LoadMapEntryFields(const VChannel& entry) {
    const uint32_t value = DeviceNumberOr(&entry, 0);
    return {Format("%04x", value >> 16), Format("%02x", (value >> 8) & 0xFF),
            DecimalText(value & 0xFF)};
}

VChannel* MappedObject(const VNetNode& node, const VMapEntryFields& f) {
    uint32_t index = 0;
    uint32_t sub = 0;
    if (!ReadHexField(f.index, 0xFFFF, index) || !ReadHexField(f.sub, 0xFF, sub))
        return nullptr;
    VChannel* target =
        node.FindObject(static_cast<uint16_t>(index), static_cast<uint8_t>(sub), true);
    if (!target && sub == 0)
        target = node.FindObject(static_cast<uint16_t>(index), 0, false);
    return target;
}

int CheckMapEntryFields(const VMapEntryFields& f, uint32_t& value) {
    uint32_t index = 0;
    uint32_t sub = 0;
    uint32_t length = 0;
    if (!ReadHexField(f.index, 0xFFFF, index))
        return kResMapIndexOutOfRange;
    if (!ReadHexField(f.sub, 0xFF, sub))
        return kResMapSubIndexOutOfRange;
    if (!ReadField(f.length, 0, 64, length))
        return kResMapLengthOutOfRange;
    value = index << 16 | sub << 8 | length;
    return 0;
}

std::vector<int> MapEntryWarnings(const VNetNode& node, uint16_t mapIndex, uint32_t value) {
    const VMapEntryFields f{Format("%04x", value >> 16), Format("%02x", (value >> 8) & 0xFF),
                            DecimalText(value & 0xFF)};
    const VChannel* target = MappedObject(node, f);
    std::vector<int> warnings;
    if (!target) {
        if ((value >> 16) != 0)
            warnings.push_back(kResMapNoObject);
        return warnings;
    }
    if (GetBitLength(target->GetDataType()) != (value & 0xFF))
        warnings.push_back(kResMapLengthDiffers);
    if (!target->GetPdoMapping())
        warnings.push_back(kResMapNotMappable);
    const bool transmit = canopen::IsTxPdoMap(mapIndex);
    const int32_t a = target->GetAccessType();
    if (transmit && (a == kAccessWO || a == kAccessRWW))
        warnings.push_back(kResMapNotReadable);
    if (!transmit && (a == kAccessRO || a == kAccessConst || a == kAccessRWR))
        warnings.push_back(kResMapNotWritable);
    return warnings;
}

void StoreMapEntryFields(VChannel& entry, const VMapEntryFields& loaded,
                         const VMapEntryFields& edited) {
    uint32_t value = 0;
    if (edited == loaded || CheckMapEntryFields(edited, value) != 0)
        return;
    uint32_t present = 0;
    if (DeviceNumber(&entry, present) && present == value)
        return;
    entry.GetValue().SetDeviceValue(Format("0x%08x", value));
}

std::vector<std::string> MappableObjectLines(const VNetNode& node, uint16_t mapIndex) {
    const bool transmit = canopen::IsTxPdoMap(mapIndex);
    std::vector<std::string> lines;
    VChannelList* list = node.GetObjects();
    if (!list)
        return lines;
    auto add = [&](const VChannel* c) {
        if (!c->GetPdoMapping() || c->GetElements())
            return;
        const int32_t a = c->GetAccessType();
        if (transmit && (a == kAccessWO || a == kAccessRWW))
            return;
        if (!transmit && (a == kAccessRO || a == kAccessConst || a == kAccessRWR))
            return;
        char head[16];
        std::snprintf(head, sizeof head, "%04x,%02x ", c->GetIndex(), c->GetSubIndex());
        lines.push_back(head + c->GetName());
    };
    for (int i = 0; i < list->GetSlotCount(); ++i) {
        const VChannel* c = list->GetSlot(i);
        if (!c)
            continue;
        add(c);
        if (VChannelList* subs = c->GetElements())
            for (int k = 0; k < subs->GetSlotCount(); ++k)
                if (const VChannel* s = subs->GetSlot(k))
                    add(s);
    }
    return lines;
}
