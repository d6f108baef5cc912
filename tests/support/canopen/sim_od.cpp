// Object dictionary of a simulated node.

#include "sim_od.h"

#include "include/canopen/canopen_defs.h"

using namespace canopen;

namespace zelsim {

void VSimObjectDictionary::AddTable(const VSimObjectSpec* specs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        AddNumber(specs[i].index, specs[i].subIndex, specs[i].access, specs[i].size,
                  specs[i].value);
}

void VSimObjectDictionary::Add(uint16_t index, uint8_t subIndex, VSimAccess access,
                               std::vector<uint8_t> value, uint32_t maxSize) {
    VSimObject& o = mObjects[Key(index, subIndex)];
    o.access = access;
    o.value = std::move(value);
    o.maxSize = maxSize;
}

void VSimObjectDictionary::AddNumber(uint16_t index, uint8_t subIndex, VSimAccess access,
                                     uint8_t size, uint32_t value) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i < 4 ? value >> (8 * i) : 0);
    Add(index, subIndex, access, std::move(bytes));
}

void VSimObjectDictionary::AddDomain(uint16_t index, uint8_t subIndex, VSimAccess access,
                                     std::vector<uint8_t> value, uint32_t maxSize) {
    Add(index, subIndex, access, std::move(value), maxSize);
}

VSimObject* VSimObjectDictionary::Find(uint16_t index, uint8_t subIndex) {
    auto it = mObjects.find(Key(index, subIndex));
    return it == mObjects.end() ? nullptr : &it->second;
}

const VSimObject* VSimObjectDictionary::Find(uint16_t index, uint8_t subIndex) const {
    auto it = mObjects.find(Key(index, subIndex));
    return it == mObjects.end() ? nullptr : &it->second;
}

bool VSimObjectDictionary::HasIndex(uint16_t index) const {
    auto it = mObjects.lower_bound(Key(index, 0));
    return it != mObjects.end() && (it->first >> 8) == index;
}

uint32_t VSimObjectDictionary::Read(uint16_t index, uint8_t subIndex,
                                    std::vector<uint8_t>& out) const {
    const VSimObject* o = Find(index, subIndex);
    if (!o)
        return HasIndex(index) ? kAbortNoSubIndex : kAbortNoObject;
    if (o->access == VSimAccess::WriteOnly)
        return kAbortWriteOnly;
    out = o->value;
    return 0;
}

uint32_t VSimObjectDictionary::CheckWrite(uint16_t index, uint8_t subIndex, uint32_t length,
                                          bool sized) const {
    const VSimObject* o = Find(index, subIndex);
    if (!o)
        return HasIndex(index) ? kAbortNoSubIndex : kAbortNoObject;
    if (o->access == VSimAccess::ReadOnly || o->access == VSimAccess::Const)
        return kAbortReadOnly;
    if (!sized)
        return 0;
    if (o->maxSize) {
        if (length > o->maxSize)
            return kAbortLengthHigh;
        return 0;
    }
    if (length > o->value.size())
        return kAbortLengthHigh;
    if (length < o->value.size())
        return kAbortLengthLow;
    return 0;
}

uint32_t VSimObjectDictionary::Write(uint16_t index, uint8_t subIndex,
                                     const std::vector<uint8_t>& data) {
    if (uint32_t a = CheckWrite(index, subIndex, static_cast<uint32_t>(data.size()), true))
        return a;
    if (onWrite)
        if (uint32_t a = onWrite(index, subIndex, data))
            return a;
    Find(index, subIndex)->value = data;
    return 0;
}

uint32_t VSimObjectDictionary::Number(uint16_t index, uint8_t subIndex) const {
    const VSimObject* o = Find(index, subIndex);
    if (!o)
        return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < o->value.size() && i < 4; ++i)
        v |= uint32_t(o->value[i]) << (8 * i);
    return v;
}

} // namespace zelsim
