// The object side of the scan's value reading.

#include "online/scan/scan_values.h"

#include "base/lang/resstr.h"
#include "base/reports/report.h"
#include "base/typetables/typetables.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"
#include "online/scan/scan_texts.h"
#include "res/res_ids.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

/// ObjFlags: the object refuses reads during a scan; the object belongs to a module.
constexpr uint32_t kObjFlagRefuseScanRead = 1u << 1;
constexpr uint32_t kObjFlagModuleObject = 1u << 29;

VChannel* ObjectAt(const VNetNode& node, uint16_t index, uint8_t subIndex) {
    if (VChannel* c = node.FindObject(index, subIndex, true))
        return c;
    return subIndex == 0 ? node.FindObject(index, 0, false) : nullptr;
}

} // namespace

VScanObjectWalk::VScanObjectWalk(const VNetNode& node)
    : mIter(std::make_unique<VNetNodeChListIterator>(node, false, true, false, false)) {}

VScanObjectWalk::~VScanObjectWalk() = default;

bool VScanObjectWalk::Next(uint16_t& index, uint8_t& subIndex) {
    while (VChannel* c = mIter->Next()) {
        if (c->GetAccessType() == kAccessWO || (c->GetObjFlags() & kObjFlagRefuseScanRead))
            continue;
        index = c->GetIndex();
        subIndex = c->GetSubIndex();
        return true;
    }
    return false;
}

bool StoreScannedValue(VNetNode& node, uint16_t index, uint8_t subIndex, const uint8_t* data,
                       uint32_t length) {
    VChannel* c = ObjectAt(node, index, subIndex);
    if (!c)
        return false;
    SdoData bytes;
    bytes.mData = data;
    bytes.mLength = data ? length : 0;
    VChannel::StoreUploadedValue(c, bytes, true);
    return true;
}

bool IsExpectedScanAbort(const VNetNode& node, uint16_t index, uint8_t subIndex) {
    if (VDynaMappings::IsBeyondMappedCount(node, VIndexSubIndex(index, subIndex, subIndex != 0),
                                           true))
        return true;
    const VChannel* c = ObjectAt(node, index, subIndex);
    return c && (c->GetObjFlags() & kObjFlagModuleObject);
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool SameAs64BitIntegers(const std::string& a, const std::string& b) {
    errno = 0;
    char* endA = nullptr;
    char* endB = nullptr;
    const long long x = std::strtoll(a.c_str(), &endA, 0);
    const long long y = std::strtoll(b.c_str(), &endB, 0);
    if (errno || endA == a.c_str() || endB == b.c_str())
        return a == b;
    return x == y;
}

/// How the comparison treats an object.
enum class VRule { kTextIgnoringCase, kText, kInteger64, kNumeric, kHeader };

bool IsVariableKind(uint32_t objectType) {
    return objectType == 0 || (objectType >= 5 && objectType <= 9);
}

VRule RuleOf(uint32_t objectType, uint32_t dataType) {
    if (!IsVariableKind(objectType))
        return VRule::kHeader;
    switch (dataType) {
    case 8:
    case 10:
    case 14:
        return VRule::kTextIgnoringCase;
    case 9:
    case 11:
    case 12:
    case 13:
    case 34:
    case 35:
        return VRule::kText;
    case 18:
    case 19:
    case 20:
    case 21:
    case 24:
    case 25:
    case 26:
    case 27:
        return VRule::kInteger64;
    default:
        return dataType == 15 || (dataType >= 28 && dataType <= 31) || dataType > 35
                   ? VRule::kHeader
                   : VRule::kNumeric;
    }
}

/// The line that says why objects are not compared, once per kind: (key, text, error).
struct VHeader {
    int64_t key;
    std::string text;
    bool error;
};

VHeader HeaderOf(uint32_t objectType, uint32_t dataType) {
    if (IsVariableKind(objectType))
        return {dataType,
                std::string(VResStr(kResScanTypeNotCompared).GetText()) +
                    GetDataTypeName(static_cast<int32_t>(dataType)) +
                    VResStr(kResScanTypeNotCompared2).GetText(),
                false};
    if (objectType == 2)
        return {2,
                std::string(VResStr(kResScanObjectNotCompared).GetText()) +
                    VResStr(kResScanDomain).GetText(),
                false};
    if (objectType == 255)
        return {255, std::string(VResStr(kResScanUnknownObject).GetText()), true};
    return {objectType,
            std::string(VResStr(kResScanObjectNotCompared).GetText()) + std::to_string(objectType),
            false};
}

} // namespace

void ReportScanComparison(const VNetNode& node, bool compareDynamic) {
    const uint16_t profile = static_cast<uint16_t>(node.GetDeviceType() & 0xFFFF);
    int64_t lastHeader = -1;
    VNetNodeChListIterator it(node, true, true, false, false);
    while (VChannel* c = it.Next()) {
        const std::string& configured = c->GetValue().GetParameterValue();
        const std::string& device = c->GetValue().GetDeviceValue();
        const VRule rule = RuleOf(c->GetObjectType(), c->GetDataType());
        if (rule == VRule::kHeader) {
            const VHeader header = HeaderOf(c->GetObjectType(), c->GetDataType());
            if (header.key != lastHeader) {
                lastHeader = header.key;
                gReport.Add(header.error ? 1 : 0, header.text + "\n");
            }
            continue;
        }
        bool same = false;
        switch (rule) {
        case VRule::kTextIgnoringCase:
            same = SameIgnoringCase(configured, device);
            break;
        case VRule::kText:
            same = configured == device;
            break;
        case VRule::kInteger64:
            same = SameAs64BitIntegers(configured, device);
            break;
        default: {
            if (configured == device || ScanSkipsInComparison(*c, profile, compareDynamic))
                same = true;
            bool okA = false, okB = false;
            const int32_t a = c->GetValue().GetParameterValueAsInt(okA);
            const int32_t b = c->GetValue().GetDeviceValueAsInt(okB);
            same = same || (okA && okB && a == b);
            break;
        }
        }
        if (same)
            continue;
        ReportChannel(gReport, *c, false);
        gReport.Add(0, ": " + configured + " -> " + device + "\n");
        if (rule != VRule::kNumeric)
            continue;
        const uint16_t index = c->GetIndex();
        if (index < 0x1400 || index > 0x1BFF)
            continue;
        const bool mapping =
            (index >= 0x1600 && index <= 0x17FF) || (index >= 0x1A00 && index <= 0x1BFF);
        const uint16_t comm = mapping ? static_cast<uint16_t>(index - 0x200) : index;
        if (const VChannel* pdo = node.FindObject(comm, 0, false); pdo && pdo->HasPdoMark())
            gReport.Add(0, "  \t\tFix PDO !\n");
    }
}
