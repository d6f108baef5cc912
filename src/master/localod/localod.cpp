// The local object dictionary: one table of entries, one store of values.

#include "master/localod/localod.h"

#include "include/canopen/access_type.h"
#include "include/canopen/canopen_defs.h"
#include "include/canopen/data_type.h"
#include "master/frames/bytes_le.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

using namespace canopen;

namespace {

constexpr uint32_t kDeviceTypeValue = 0; ///< no device profile
constexpr const char* kDeviceName = "Network master";
constexpr const char* kHardwareVersion = "1.0";
constexpr const char* kSoftwareVersion = "1.0";
constexpr uint32_t kSdoCountValue = 1; ///< one server SDO
/// Bits a COB-ID SYNC may hold: an 11-bit identifier and bit 30, "this device makes SYNC".
constexpr uint32_t kSyncCobIdBits = kCobIdMask11 | kCobIdNoRtr;
/// Characters of a VISIBLE_STRING.
constexpr uint8_t kFirstVisible = 0x20;
constexpr uint8_t kLastVisible = 0x7E;

/// A rule beyond the range: 0 or an abort code.
using VLodCheck = uint32_t (*)(int64_t value);

/// One entry of the table, or a run of sub-indexes sub..lastSub alike.
struct VLodEntry {
    uint16_t index;
    uint8_t sub;
    uint8_t lastSub;
    DataType type;
    AccessType access;
    int64_t value;    ///< default of a number (plus the node id where plusNodeId)
    int64_t min;      ///< least value of a number
    int64_t max;      ///< highest value of a number; most bytes of a text or domain
    const char* text; ///< default of a text or domain
    bool plusNodeId;
    VLodCheck check;

    constexpr VLodEntry Through(uint8_t last) const {
        VLodEntry e = *this;
        e.lastSub = last;
        return e;
    }
    constexpr VLodEntry PlusNodeId() const {
        VLodEntry e = *this;
        e.plusNodeId = true;
        return e;
    }
    constexpr VLodEntry Checked(VLodCheck rule) const {
        VLodEntry e = *this;
        e.check = rule;
        return e;
    }
};

constexpr uint32_t SizeOf(DataType type) {
    switch (type) {
    case DataType::Unsigned8:
    case DataType::Integer8:
        return 1;
    case DataType::Unsigned16:
    case DataType::Integer16:
        return 2;
    case DataType::Unsigned32:
    case DataType::Integer32:
        return 4;
    default:
        return 0; ///< a text or domain
    }
}

constexpr bool IsSigned(DataType type) {
    return type == DataType::Integer8 || type == DataType::Integer16 || type == DataType::Integer32;
}

constexpr VLodEntry Ranged(uint16_t index, uint8_t sub, DataType type, AccessType access,
                           int64_t value, int64_t min, int64_t max) {
    return {index, sub, sub, type, access, value, min, max, "", false, nullptr};
}

/// A number over the whole range of its type.
constexpr VLodEntry Number(uint16_t index, uint8_t sub, DataType type, AccessType access,
                           int64_t value) {
    const int64_t span = int64_t(1) << (8 * SizeOf(type));
    const int64_t min = IsSigned(type) ? -span / 2 : 0;
    return Ranged(index, sub, type, access, value, min, min + span - 1);
}

constexpr VLodEntry Bytes(uint16_t index, DataType type, AccessType access, const char* text,
                          uint32_t most) {
    return {index, 0, 0, type, access, 0, 0, most, text, false, nullptr};
}

/// Sub-index 0 of 0x1003 takes 0 only, which empties the field.
uint32_t OnlyZero(int64_t value) {
    return value == 0 ? 0 : kAbortValueRange;
}

uint32_t SyncCobIdBits(int64_t value) {
    return (uint32_t(value) & ~kSyncCobIdBits) == 0 ? 0 : kAbortValueRange;
}

using DT = DataType;
using AT = AccessType;

constexpr VLodEntry kEntries[] = {
    Number(kIdxDeviceType, 0, DT::Unsigned32, AT::ReadOnly, kDeviceTypeValue),
    Number(kIdxErrorRegister, 0, DT::Unsigned8, AT::ReadOnly, 0),
    Number(kIdxStatusRegister, 0, DT::Unsigned32, AT::ReadOnly, 0),
    Number(kIdxPreDefinedError, kSubCount, DT::Unsigned8, AT::ReadWrite, 0).Checked(OnlyZero),
    Number(kIdxPreDefinedError, 1, DT::Unsigned32, AT::ReadOnly, 0).Through(kLodErrorFieldSize),
    Number(kIdxCobIdSync, 0, DT::Unsigned32, AT::ReadWrite, kCobSync).Checked(SyncCobIdBits),
    Number(kIdxCommCyclePeriod, 0, DT::Unsigned32, AT::ReadWrite, 0),
    Number(kIdxSyncWindowLength, 0, DT::Unsigned32, AT::ReadWrite, 0),
    Bytes(kIdxDeviceName, DT::VisibleString, AT::Const, kDeviceName, kLodStringMax),
    Bytes(kIdxHardwareVersion, DT::VisibleString, AT::Const, kHardwareVersion, kLodStringMax),
    Bytes(kIdxSoftwareVersion, DT::VisibleString, AT::Const, kSoftwareVersion, kLodStringMax),
    Number(kIdxNodeId, 0, DT::Unsigned8, AT::ReadOnly, 0).PlusNodeId(),
    Number(kIdxGuardTime, 0, DT::Unsigned16, AT::ReadWrite, 0),
    Number(kIdxLifeTimeFactor, 0, DT::Unsigned8, AT::ReadWrite, 0),
    Number(kIdxCobIdGuarding, 0, DT::Unsigned32, AT::ReadOnly, kCobErrCtlBase).PlusNodeId(),
    Number(kIdxSdoCount, 0, DT::Unsigned32, AT::ReadOnly, kSdoCountValue),
    Ranged(kLodIdxU8, 0, DT::Unsigned8, AT::ReadWrite, 10, 1, 100),
    Ranged(kLodIdxU16, 0, DT::Unsigned16, AT::ReadWrite, 500, 0, 1000),
    Ranged(kLodIdxCommand, 0, DT::Unsigned32, AT::WriteOnly, 0, 0, 0xFFFF),
    Ranged(kLodIdxI8, 0, DT::Integer8, AT::ReadWrite, 0, -50, 50),
    Ranged(kLodIdxI16, 0, DT::Integer16, AT::ReadWrite, -1, -1000, 1000),
    Ranged(kLodIdxI32, 0, DT::Integer32, AT::ReadWrite, 0, -100000, 100000),
    Bytes(kLodIdxText, DT::VisibleString, AT::ReadWrite, "zel", kLodStringMax),
    Bytes(kLodIdxDomain, DT::Domain, AT::ReadWrite, "", kLodDomainMax),
    Number(kIdxDigitalInputs, kSubCount, DT::Unsigned8, AT::Const, kLodIoGroups),
    Number(kIdxDigitalInputs, 1, DT::Unsigned8, AT::ReadOnly, 0).Through(kLodIoGroups),
    Number(kIdxDigitalOutputs, kSubCount, DT::Unsigned8, AT::Const, kLodIoGroups),
    Number(kIdxDigitalOutputs, 1, DT::Unsigned8, AT::ReadWrite, 0).Through(kLodIoGroups),
};
constexpr size_t kEntryCount = std::size(kEntries);
constexpr size_t kMostSubsPerEntry = kLodErrorFieldSize;

constexpr bool FitsStore(const VLodEntry& e) {
    const bool bytes = SizeOf(e.type) == 0;
    return e.lastSub - e.sub < int(kMostSubsPerEntry) &&
           std::char_traits<char>::length(e.text) <= kLodDomainMax &&
           (!bytes || e.max <= int64_t(kLodDomainMax));
}

constexpr bool DefaultsFit() {
    for (const VLodEntry& e : kEntries)
        if (!FitsStore(e))
            return false;
    return true;
}
static_assert(DefaultsFit(), "every entry fits its store");

/// The value of one sub-index.
struct VLodValue {
    uint8_t bytes[kLodDomainMax];
    uint32_t length;
};

using VLodStore = std::array<std::array<VLodValue, kMostSubsPerEntry>, kEntryCount>;

VLodValue DefaultOf(const VLodEntry& e, uint8_t nodeId) {
    VLodValue v{};
    if (SizeOf(e.type) == 0) {
        v.length = static_cast<uint32_t>(std::strlen(e.text));
        std::memcpy(v.bytes, e.text, v.length);
    } else {
        v.length = SizeOf(e.type);
        PutLe32(v.bytes, static_cast<uint32_t>(e.value + (e.plusNodeId ? nodeId : 0)));
    }
    return v;
}

VLodStore Defaults(uint8_t nodeId) {
    VLodStore store{};
    for (size_t i = 0; i < kEntryCount; ++i)
        for (VLodValue& v : store[i])
            v = DefaultOf(kEntries[i], nodeId);
    return store;
}

VLodStore& Store() {
    static VLodStore store = Defaults(kLodDefaultNodeId);
    return store;
}

/// Where an index and sub-index live, or the abort code of a miss.
struct VLodPlace {
    const VLodEntry* entry = nullptr;
    VLodValue* value = nullptr;
    uint32_t abort = 0;
};

VLodPlace Find(uint16_t index, uint8_t sub) {
    VLodPlace place{nullptr, nullptr, kAbortNoObject};
    for (size_t i = 0; i < kEntryCount; ++i) {
        const VLodEntry& e = kEntries[i];
        if (e.index != index)
            continue;
        place.abort = kAbortNoSubIndex;
        if (sub >= e.sub && sub <= e.lastSub)
            return {&e, &Store()[i][sub - e.sub], 0};
    }
    return place;
}

uint8_t ErrorCount() {
    uint8_t count = 0;
    uint32_t len = sizeof count;
    lod_Read(kIdxPreDefinedError, kSubCount, &count, &len);
    return count;
}

/// Entries of the error field beyond its count hold no error.
bool HoldsData(const VLodEntry& e, uint8_t sub) {
    return e.index != kIdxPreDefinedError || sub == kSubCount || sub <= ErrorCount();
}

int64_t Decode(DataType type, const uint8_t* data) {
    const uint32_t size = SizeOf(type);
    int64_t v = GetLe32(data, size);
    const int64_t signBit = int64_t(1) << (8 * size - 1);
    if (IsSigned(type) && (v & signBit))
        v -= 2 * signBit;
    return v;
}

uint32_t StoreNumber(const VLodEntry& e, VLodValue& to, const uint8_t* data, uint32_t len) {
    if (len != SizeOf(e.type))
        return kAbortTypeLength;
    const int64_t v = Decode(e.type, data);
    if (v > e.max)
        return kAbortValueHigh;
    if (v < e.min)
        return kAbortValueLow;
    if (e.check)
        if (uint32_t abort = e.check(v))
            return abort;
    std::memcpy(to.bytes, data, len);
    to.length = len;
    return 0;
}

uint32_t StoreBytes(const VLodEntry& e, VLodValue& to, const uint8_t* data, uint32_t len) {
    if (len > e.max)
        return kAbortLengthHigh;
    if (e.type == DataType::VisibleString)
        for (uint32_t i = 0; i < len; ++i)
            if (data[i] < kFirstVisible || data[i] > kLastVisible)
                return kAbortValueRange;
    if (len > 0)
        std::memcpy(to.bytes, data, len);
    to.length = len;
    return 0;
}

uint32_t Write(uint16_t index, uint8_t sub, const uint8_t* data, uint32_t len, bool local) {
    const VLodPlace p = Find(index, sub);
    if (p.abort)
        return p.abort;
    const AccessType access = p.entry->access;
    if (access == AccessType::Const || (access == AccessType::ReadOnly && !local))
        return kAbortReadOnly;
    if (!data && len > 0)
        return kAbortGeneral;
    if (SizeOf(p.entry->type) != 0)
        return StoreNumber(*p.entry, *p.value, data, len);
    return StoreBytes(*p.entry, *p.value, data, len);
}

} // namespace

int lod_Reset(uint8_t nodeId) {
    if (nodeId < kMinNodeId || nodeId > kMaxNodeId)
        return 0;
    Store() = Defaults(nodeId);
    return 1;
}

uint32_t lod_Read(uint16_t index, uint8_t sub, uint8_t* buf, uint32_t* len) {
    if (!len || (!buf && *len > 0))
        return kAbortGeneral;
    const VLodPlace p = Find(index, sub);
    if (p.abort)
        return p.abort;
    if (p.entry->access == AccessType::WriteOnly)
        return kAbortWriteOnly;
    if (!HoldsData(*p.entry, sub))
        return kAbortNoData;
    if (p.value->length > *len) {
        *len = p.value->length;
        return kAbortLengthHigh;
    }
    if (p.value->length > 0)
        std::memcpy(buf, p.value->bytes, p.value->length);
    *len = p.value->length;
    return 0;
}

uint32_t lod_Write(uint16_t index, uint8_t sub, const uint8_t* data, uint32_t len) {
    return Write(index, sub, data, len, false);
}

uint32_t lod_WriteLocal(uint16_t index, uint8_t sub, const uint8_t* data, uint32_t len) {
    return Write(index, sub, data, len, true);
}

void lod_PushError(uint32_t code) {
    const VLodPlace count = Find(kIdxPreDefinedError, kSubCount);
    const VLodPlace first = Find(kIdxPreDefinedError, 1);
    // The entries lie one after the other in the store: move them one down, newest first.
    VLodValue* field = first.value;
    std::memmove(field + 1, field, (kLodErrorFieldSize - 1) * sizeof *field);
    PutLe32(field[0].bytes, code);
    const uint8_t held = ErrorCount();
    count.value->bytes[0] = held < kLodErrorFieldSize ? uint8_t(held + 1) : held;
}
