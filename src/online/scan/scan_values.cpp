// The object side of the scan's value reading.

#include "online/scan/scan_values.h"

#include "base/reports/report.h"
#include "model/channel/channel.h"
#include "model/channel/channel_report.h"
#include "model/defpdo/dyna_mappings.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"
#include "online/scan/scan_texts.h"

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

void ReportScanComparison(const VNetNode& node, bool compareDynamic) {
    const uint16_t profile = static_cast<uint16_t>(node.GetDeviceType() & 0xFFFF);
    VNetNodeChListIterator it(node, true, true, false, false);
    while (VChannel* c = it.Next()) {
        const std::string& configured = c->GetValue().GetParameterValue();
        const std::string& device = c->GetValue().GetDeviceValue();
        if (configured == device || ScanSkipsInComparison(*c, profile, compareDynamic))
            continue;
        bool okA = false, okB = false;
        const int32_t a = c->GetValue().GetParameterValueAsInt(okA);
        const int32_t b = c->GetValue().GetDeviceValueAsInt(okB);
        if (okA && okB && a == b)
            continue;
        ReportChannel(gReport, *c, false);
        gReport.Add(0, ": " + configured + " -> " + device + "\n");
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
