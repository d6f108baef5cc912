// The concise entry list of a node.

#include "exports/concise/concise_list.h"

#include "base/gconfig/global_configuration.h"
#include "base/types/index_sub_index.h"
#include "base/types/int64.h"
#include "include/canopen/data_type.h"
#include "include/canopen/object_index.h"
#include "model/channel/channel.h"
#include "model/channel/channel_env.h"
#include "model/channel/chlist.h"
#include "model/channel/value_bytes.h"
#include "model/channel/value_text.h"
#include "model/node/eds_header.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace canopen;

namespace {

constexpr uint8_t kCobIdSub = 1;
constexpr size_t kMaxOctets = 255;
constexpr uint32_t kLastListedType = Code(DataType::Identity);

bool IsInteger64Type(uint32_t t) {
    return (t >= Code(DataType::Integer40) && t <= Code(DataType::Integer64)) ||
           (t >= Code(DataType::Unsigned40) && t <= Code(DataType::Unsigned64));
}

/// Types whose values are never part of the list.
bool IsSkippedType(uint32_t t) {
    return (t >= Code(DataType::UnicodeString) && t <= Code(DataType::Domain)) ||
           (t >= 28 && t <= 31) || t == Code(DataType::SdoParameter) ||
           t == Code(DataType::Identity) || t > kLastListedType;
}

const std::string& ValueOf(const VChannel& c, bool device) {
    return device ? c.GetValue().GetDeviceValue() : c.GetValue().GetParameterValue();
}

uint16_t NodeIdOf(const VChannel& c) {
    return c.GetOwner() ? c.GetOwner()->GetNodeId().GetId() : 0;
}

bool ParseValue(const VChannel& c, bool device, int32_t& out) {
    bool ok = false;
    out = ParseIntStrict(ValueOf(c, device), ok);
    return ok;
}

bool ParseDefault(const VChannel& c, int32_t& out) {
    bool ok = false;
    out = c.GetValue().GetDefaultAsInt(NodeIdOf(c), ok);
    return ok;
}

/// True when the value parses and its default parses to the same number.
bool EqualsDefault(const VChannel& c, bool device) {
    int32_t v = 0, d = 0;
    return ParseValue(c, device, v) && ParseDefault(c, d) && v == d;
}

size_t OctetBytes(const std::string& text, uint8_t* buffer, bool& ok) {
    return HexTextToBytes(text.c_str(), buffer, kMaxOctets + 1, ok);
}

/// Whether an object of the other objects' phase is written, by its data type.
bool IncludedByType(const VChannel& c, bool device, bool onlyDiff) {
    const uint32_t t = c.GetDataType();
    const std::string& value = ValueOf(c, device);
    const std::string& def = c.GetValue().GetDefaultValue();
    if (IsSkippedType(t))
        return false;
    // A floating-point object without a readable value is left out like any other.
    if (t == Code(DataType::Real32)) {
        float a = 0, b = 0;
        if (!ParseReal32Text(value, a))
            return false;
        return !(onlyDiff && ParseReal32Text(def, b) && a == b);
    }
    if (t == Code(DataType::Real64)) {
        double a = 0, b = 0;
        if (!ParseReal64Text(value, a))
            return false;
        return !(onlyDiff && ParseReal64Text(def, b) && a == b);
    }

    if (t == Code(DataType::VisibleString))
        return !(onlyDiff && value == def);
    if (t == Code(DataType::OctetString)) {
        uint8_t a[kMaxOctets + 1], b[kMaxOctets + 1];
        bool okA = false, okB = false;
        size_t na = OctetBytes(value, a, okA);
        if (!okA || na == 0)
            return false;
        size_t nb = OctetBytes(def, b, okB);
        return !(onlyDiff && okB && na == nb && std::memcmp(a, b, na) == 0);
    }
    if (IsInteger64Type(t)) {
        VInt64 v, d;
        if (!v.ParseText(value))
            return false;
        return !(onlyDiff && d.ParseText(def) && v == d);
    }
    int32_t v = 0, d = 0;
    if (!ParseValue(c, device, v))
        return false;
    return !(onlyDiff && ParseDefault(c, d) && v == d);
}

/// The PDO's communication index lies in the receive or transmit range.
bool IsPdoParameter(uint16_t index) {
    return InRange(index, kIdxPdoParamFirst, kIdxPdoParamLast);
}

/// A modular node without a stored mapping facility keeps a PDO only when its mapping names
/// an object the node has.
bool MapsExistingObject(const VNetNode& node, const VChannel& mapping, bool device) {
    const VChannel* count = mapping.FindElementBySubIndex(0);
    int32_t n = 0;
    if (!count || !ParseValue(*count, device, n))
        return false;
    for (int32_t sub = 1; sub <= n && sub <= 255; ++sub) {
        const VChannel* e = mapping.FindElementBySubIndex(static_cast<uint8_t>(sub));
        int32_t value = 0;
        if (!e || !ParseValue(*e, device, value))
            continue;
        VIndexSubIndex key;
        key.SetMappingValue(static_cast<uint32_t>(value));
        if (node.FindObjectAt(key))
            return true;
    }
    return false;
}

/// True when one of the mapping's entries 1..count can be written. A mapping read in the
/// compact form has a generated read-only count; its count is written all the same, since
/// a device takes new entries only while the count is 0.
bool HasWritableEntry(const VChannel& mapping, int32_t count) {
    for (int32_t sub = 1; sub <= count && sub <= 255; ++sub) {
        const VChannel* e = mapping.FindElementBySubIndex(static_cast<uint8_t>(sub));
        if (e && e->IsDownloadable())
            return true;
    }
    return false;
}

} // namespace

// ---- options ----

VDownloadOptions::VDownloadOptions(const VConciseOptions& options) {
    Assign(options);
    mIncludeMapable = 1;
    mOnlyDiffToDefault = 0;
    mIncludeMaster = 1;
}

namespace {

/// The node of the network's master, null when the id is invalid or no node has it.
const VNetNode* MasterNode() {
    const uint16_t id = gGlobalConfiguration->GetNetConfig().GetMasterNodeId().GetId();
    if (id < 1 || id > 127)
        return nullptr;
    VNodeIdIterator it;
    while (const VNetNode* n = it.Next())
        if (n->GetNodeId().GetId() == id)
            return n;
    return nullptr;
}

} // namespace

bool GetMasterSelfFlag() {
    const VNetNode* master = MasterNode();
    return master && master->GetHeader()->mOnMasterAlwaysIncludeConciseForItself;
}

bool IsMasterIncluded(const VConciseOptions& options) {
    return GetMasterSelfFlag() || options.mIncludeMaster != 0;
}

// ---- entries ----

VConciseEntry::VConciseEntry(const VChannel* object, VConciseRole role, uint16_t pdo)
    : mObject(object), mRole(role), mPdo(pdo) {}

VConciseEntry::VConciseEntry(uint16_t index, uint8_t subIndex, uint8_t length, uint32_t value,
                             VConciseRole role, uint16_t pdo)
    : mIndex(index), mSubIndex(subIndex), mLength(length), mValue(value), mRole(role), mPdo(pdo) {}

uint16_t VConciseEntry::GetIndex() const {
    if (mIndex)
        return mIndex;
    return mObject ? mObject->GetIndex() : 0;
}

uint8_t VConciseEntry::GetSubIndex() const {
    if (mIndex)
        return static_cast<uint8_t>(mSubIndex);
    return mObject ? mObject->GetSubIndex() : 0;
}

uint32_t VConciseEntry::GetDataType() const {
    if (mIndex) {
        switch (mLength) {
        case 1:
            return Code(DataType::Unsigned8);
        case 2:
            return Code(DataType::Unsigned16);
        case 4:
            return Code(DataType::Unsigned32);
        default:
            return 0;
        }
    }
    return mObject ? mObject->GetDataType() : 0;
}

uint32_t VConciseEntry::GetSize(bool useDeviceValues) const {
    if (mIndex)
        return mLength;
    if (!mObject)
        return 0;
    const uint32_t t = mObject->GetDataType();
    if (t == Code(DataType::Real32))
        return 4;
    if (t == Code(DataType::Real64))
        return 8;
    if (t == Code(DataType::VisibleString))
        return static_cast<uint32_t>(ValueOf(*mObject, useDeviceValues).size());
    if (t == Code(DataType::OctetString)) {
        uint8_t b[kMaxOctets + 1];
        bool ok = false;
        size_t n = OctetBytes(ValueOf(*mObject, useDeviceValues), b, ok);
        return ok ? static_cast<uint32_t>(n) : 0;
    }
    if (IsInteger64Type(t))
        return GetBitLength(t) / 8;
    if (t <= Code(DataType::Unsigned32) || t == Code(DataType::Integer24) ||
        t == Code(DataType::Unsigned24) || t == Code(DataType::Unsigned32Second) ||
        t == Code(DataType::PdoCommParameter) || t == Code(DataType::PdoMapping)) {
        const uint32_t bits = GetBitLength(t);
        return bits == 1 ? 1 : bits / 8;
    }
    return 0;
}

std::string VConciseEntry::GetValueText(bool useDeviceValues) const {
    if (mIndex) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(mValue));
        return buf;
    }
    return mObject ? ValueOf(*mObject, useDeviceValues) : std::string();
}

bool VConciseEntry::Download(uint16_t nodeId, bool wait, bool showErrors, bool& ok,
                             VSdoTransfer* sdo) const {
    ok = false;
    if (!mIndex) {
        if (!mObject)
            return false;
        VValueDownloadOptions options;
        options.wait = wait;
        options.mode = showErrors;
        const VValueDownloadResult result = VChannel::DownloadValue(mObject, options, sdo);
        ok = result.readable;
        return result.sent;
    }
    ok = true;
    if (!sdo)
        sdo = ChannelSdo();
    if (!sdo)
        return false;
    uint8_t bytes[4] = {};
    for (uint8_t i = 0; i < mLength && i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(mValue >> (8 * i));
    const uint8_t sub = static_cast<uint8_t>(mSubIndex);
    return wait ? sdo->SdoDownload(nodeId, mIndex, sub, bytes, mLength, showErrors)
                : sdo->StartSdoDownload(nodeId, mIndex, sub, bytes, mLength);
}

// ---- the list ----

VNetNodeSortedDownloadIterator::VNetNodeSortedDownloadIterator(const VNetNode& node,
                                                               const VConciseOptions& options,
                                                               bool useDeviceValues)
    : mOptions(options), mUseDevice(useDeviceValues) {
    for (uint16_t i = kIdxRxPdoCommFirst; i <= kIdxRxPdoCommLast; ++i)
        AddPdo(node, i);
    for (uint16_t i = kIdxTxPdoCommFirst; i <= kIdxTxPdoCommLast; ++i)
        AddPdo(node, i);
    AddOtherObjects(node);
}

const VConciseEntry* VNetNodeSortedDownloadIterator::Next() {
    return mCursor < mEntries.size() ? &mEntries[mCursor++] : nullptr;
}

void VNetNodeSortedDownloadIterator::AddObject(const VChannel* object, VConciseRole role,
                                               uint16_t pdo) {
    VConciseEntry e(object, role, pdo);
    if (e.GetSize(mUseDevice) != 0)
        mEntries.push_back(e);
}

/// One PDO: disabled, the mapping count set to 0, the mapping entries, the count, the other
/// communication parameters, enabled with the configured COB-ID.
void VNetNodeSortedDownloadIterator::AddPdo(const VNetNode& node, uint16_t commIndex) {
    const VChannel* comm = node.FindObject(commIndex, 0, false);
    if (!comm)
        return;
    const uint16_t mapIndex = static_cast<uint16_t>(commIndex + kPdoMapOffset);
    const VChannel* mapping = node.FindObject(mapIndex, 0, false);
    const bool onlyDiff = mOptions.mOnlyDiffToDefault != 0;

    const uint32_t fac = node.MapFac().GetValue();
    if (node.HasSupportedModules() && (fac == 0 || fac == kGranularityUnset) && mapping &&
        !MapsExistingObject(node, *mapping, mUseDevice))
        return;

    // Disable: whenever the PDO is, or may be at power-on, valid, its mapping cannot change
    // before it is made invalid.
    const VChannel* cob = comm->FindElementBySubIndex(kCobIdSub);
    int32_t cobValue = 0;
    const bool cobUsable = cob && ParseValue(*cob, mUseDevice, cobValue) && cob->IsDownloadable();
    if (cobUsable) {
        int32_t powerOn = 0;
        const bool validNow = (static_cast<uint32_t>(cobValue) & kCobIdInvalid) == 0;
        const bool validAtPowerOn =
            !ParseDefault(*cob, powerOn) || (static_cast<uint32_t>(powerOn) & kCobIdInvalid) == 0;
        if (validNow || validAtPowerOn)
            mEntries.emplace_back(commIndex, kCobIdSub, 4,
                                  static_cast<uint32_t>(cobValue) | kCobIdInvalid,
                                  VConciseRole::PdoDisable, commIndex);
    }

    // Mapping count to 0; a count above the most a mapping may hold leaves the PDO disabled.
    const VChannel* count = mapping ? mapping->FindElementBySubIndex(0) : nullptr;
    int32_t n = 0;
    const bool taken = count && ParseValue(*count, mUseDevice, n) &&
                       (count->IsDownloadable() || HasWritableEntry(*mapping, n));
    if (taken && (n < 0 || static_cast<uint32_t>(n) > kMaxMappingEntries))
        return;
    bool countChanged = false;
    if (taken) {
        if (n != 0)
            mEntries.emplace_back(mapIndex, 0, 1, 0, VConciseRole::MapCountZero, commIndex);
        int32_t d = 0;
        countChanged = !ParseDefault(*count, d) || d != n;
    }

    // Mapping entries.
    if (mapping && (!taken || n != 0)) {
        int32_t limit = n;
        if (!taken && !(count && ParseValue(*count, mUseDevice, limit)))
            limit = 0;
        limit = std::min<int32_t>(std::max<int32_t>(limit, 0), kMaxMappingEntries);
        std::vector<const VChannel*> entries;
        bool differs = countChanged;
        for (int32_t sub = 1; sub <= limit; ++sub) {
            const VChannel* e = mapping->FindElementBySubIndex(static_cast<uint8_t>(sub));
            if (!e)
                continue;
            if (onlyDiff && !EqualsDefault(*e, mUseDevice))
                differs = true;
            if (e->IsDownloadable())
                entries.push_back(e);
        }
        if (!onlyDiff || differs)
            for (const VChannel* e : entries)
                mEntries.emplace_back(e, VConciseRole::MapEntry, commIndex);
    }

    // Mapping count back.
    if (taken)
        mEntries.emplace_back(mapIndex, 0, 1, static_cast<uint32_t>(n), VConciseRole::MapCount,
                              commIndex);

    // Other communication parameters.
    if (VChannelList* subs = comm->GetElements()) {
        VChannelListIter it(subs, false, false, false, false);
        while (const VChannel* s = it.Next()) {
            if (s->GetSubIndex() == kCobIdSub || !s->IsDownloadable())
                continue;
            if (onlyDiff) {
                int32_t v = 0;
                if (!ParseValue(*s, mUseDevice, v) || EqualsDefault(*s, mUseDevice))
                    continue;
            }
            mEntries.emplace_back(s, VConciseRole::PdoComm, commIndex);
        }
    }

    // Enable.
    if (cobUsable)
        mEntries.emplace_back(commIndex, kCobIdSub, 4, static_cast<uint32_t>(cobValue),
                              VConciseRole::PdoEnable, commIndex);
}

void VNetNodeSortedDownloadIterator::AddOtherObjects(const VNetNode& node) {
    const bool onlyDiff = mOptions.mOnlyDiffToDefault != 0;
    VChannelListIter it(node.GetObjects(), false, true, false, false);
    while (const VChannel* c = it.Next()) {
        if (!c->IsDownloadable() || IsPdoParameter(c->GetIndex()))
            continue;
        if (c->GetPdoMapping() && !mOptions.mIncludeMapable)
            continue;
        if (IncludedByType(*c, mUseDevice, onlyDiff))
            AddObject(c, VConciseRole::Other, 0);
    }
}

uint32_t GetConciseSize(const VNetNode& node, const VConciseOptions& options) {
    VNetNodeSortedDownloadIterator list(node, options, false);
    uint32_t size = 4;
    while (const VConciseEntry* e = list.Next())
        if (uint32_t n = e->GetSize(false))
            size += 7 + n;
    return size;
}
