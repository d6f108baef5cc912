#include "model/nodeman/startup_fields.h"

#include "base/gconfig/global_net_config.h"
#include "base/types/int_text.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/edsscan/eds_summary.h"
#include "model/node/netnode.h"
#include "model/nodeman/object_numbers.h"
#include "res/res_ids.h"

namespace {

constexpr uint32_t kMaxWord = 0xFFFF;

/// A number from 0 to 0xFFFF at the start of a choice text, followed by nothing or by a blank
/// and the choice's name ("401 Generic I/O modules", "0x02 Servo Drive").
bool ReadChoiceNumber(std::string_view text, uint32_t& value) {
    const VIntText n = ReadIntPrefix(text);
    if (!n.mFound || n.mOverflow || n.mNegative || n.mMagnitude > kMaxWord)
        return false;
    if (n.mEnd < text.size() && !IsCSpace(text[n.mEnd]))
        return false;
    value = static_cast<uint32_t>(n.mMagnitude);
    return true;
}

} // namespace

bool ReadProfileText(std::string_view text, uint32_t& profile) {
    return ReadChoiceNumber(text, profile);
}

bool ReadAdditionalInfo(std::string_view text, uint32_t& info) {
    return ReadChoiceNumber(text, info);
}

std::vector<std::string> AdditionalInfoChoices(uint32_t profile) {
    if (profile == 402)
        return {"0x01 Frequency Converter", "0x02 Servo Drive", "0x03 Stepper Motor",
                "0x80 I/O Module", "0xFF Multi Device Module"};
    if (profile == 406)
        return {"0x01 SingleTurn absolute rotary encoder",
                "0x02 MultiTurn absolute rotary encoder",
                "0x03 SingleTurn absolute rotary encoder with electronic turncount",
                "0x04 Incremental rotary encoder",
                "0x05 Incremental rotary encoder with electronic counting",
                "0x06 Incremental linear encoder",
                "0x07 Incremental linear encoder with electronic counting",
                "0x08 Absolute linear encoder",
                "0x09 Absolute linear encoder with cyclic coding",
                "0x0A Multi-sensor encoder interface"};
    return {};
}

std::vector<std::string> ProfileChoices() {
    std::vector<std::string> choices;
    for (uint16_t p = 401; p <= 499; ++p) {
        const std::string name = DeviceProfileName(p);
        if (name.rfind("Profile ", 0) != 0)
            choices.push_back(name);
    }
    return choices;
}

VPdoCountFields LoadPdoCountFields(const VNetNode& node, bool locked) {
    VPdoCountFields f;
    for (uint8_t sub = 0; sub < 3; ++sub) {
        const VChannel* c = node.FindObject(canopen::kIdxNumberOfPdos, sub, true);
        if (!c && sub == 0)
            c = node.FindObject(canopen::kIdxNumberOfPdos, 0, false);
        if (!c)
            continue;
        f.present[sub] = true;
        f.editable[sub] = !locked && c->IsWritable();
        uint32_t v = 0;
        if (DeviceNumber(c, v)) {
            f.upper[sub] = DecimalText(v >> 16);
            f.lower[sub] = DecimalText(v & kMaxWord);
        }
    }
    return f;
}

int CheckPdoCountFields(const VPdoCountFields& f) {
    for (size_t i = 0; i < 3; ++i) {
        uint32_t v = 0;
        if (!f.present[i] || !f.editable[i])
            continue;
        for (const std::string& text : {f.upper[i], f.lower[i]})
            if (!text.empty() && !ReadField(text, 0, kMaxWord, v))
                return kResPdoCountOutOfRange;
    }
    return 0;
}

void StorePdoCountFields(VNetNode& node, const VPdoCountFields& loaded,
                         const VPdoCountFields& edited) {
    for (uint8_t sub = 0; sub < 3; ++sub) {
        if (!edited.present[sub] || !edited.editable[sub] ||
            (edited.upper[sub] == loaded.upper[sub] && edited.lower[sub] == loaded.lower[sub]))
            continue;
        VChannel* c = node.FindObject(canopen::kIdxNumberOfPdos, sub, true);
        if (!c && sub == 0)
            c = node.FindObject(canopen::kIdxNumberOfPdos, 0, false);
        uint32_t upper = 0;
        uint32_t lower = 0;
        if (!edited.upper[sub].empty() && !ReadField(edited.upper[sub], 0, kMaxWord, upper))
            continue;
        if (!edited.lower[sub].empty() && !ReadField(edited.lower[sub], 0, kMaxWord, lower))
            continue;
        SetDeviceNumber(c, upper << 16 | lower);
    }
}

VStartupFields LoadStartupFields(const VChannel& startup, uint16_t ownId,
                                 const std::vector<uint16_t>& projectIds) {
    VStartupFields f;
    const VNetNode* node = startup.GetNode();
    f.master = ownId != 0 && node && gGetMasterNodeId() == ownId;
    if (!f.master)
        return f;
    f.startSelf =
        (DeviceNumberOr(startup.FindElementBySubIndex(static_cast<uint8_t>(ownId)), 0) & 2) != 0;
    uint32_t common = 0;
    bool same = true;
    for (uint16_t id : projectIds) {
        if (id == ownId || id == 0 || id > 127)
            continue;
        const uint32_t v =
            DeviceNumberOr(startup.FindElementBySubIndex(static_cast<uint8_t>(id)), 0);
        if (v == 0)
            continue;
        if (common != 0 && v != common)
            same = false;
        common = v;
    }
    if (same) {
        f.sameGuarding = true;
        f.guardTime = DecimalText(common >> 16);
        f.lifeTimeFactor = DecimalText((common >> 8) & 0xFF);
    }
    return f;
}

int CheckStartupFields(const VStartupFields& f) {
    uint32_t v = 0;
    if (f.sameGuarding &&
        (!ReadField(f.guardTime, 0, kMaxWord, v) || !ReadField(f.lifeTimeFactor, 0, 0xFF, v)))
        return kResStartupGuardingOutOfRange;
    return 0;
}

void StoreStartupFields(VChannel& startup, uint16_t ownId, const std::vector<uint16_t>& projectIds,
                        const VStartupFields& loaded, const VStartupFields& edited) {
    if (edited == loaded || CheckStartupFields(edited) != 0)
        return;
    const uint32_t flags =
        (edited.master ? 1u : 0u) | (edited.master && edited.startSelf ? 2u : 0u);
    if (VChannel* own = startup.FindElementBySubIndex(static_cast<uint8_t>(ownId)))
        SetDeviceNumber(own, flags);
    if (flags == 0)
        return;
    uint32_t guard = 0;
    uint32_t factor = 0;
    if (edited.sameGuarding) {
        ReadField(edited.guardTime, 0, kMaxWord, guard);
        ReadField(edited.lifeTimeFactor, 0, 0xFF, factor);
    }
    for (uint16_t id : projectIds) {
        if (id == ownId || id == 0 || id > 127)
            continue;
        VChannel* entry = startup.FindElementBySubIndex(static_cast<uint8_t>(id));
        if (!entry)
            continue;
        const uint32_t v = DeviceNumberOr(entry, 0);
        SetDeviceNumber(entry,
                        edited.sameGuarding ? (v & 0xFF) | 1 | guard << 16 | factor << 8 : v | 1);
    }
}
