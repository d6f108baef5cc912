#include "model/node/eds_header.h"

#include "base/memini/memini.h"
#include "model/node/netnode.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace {

constexpr const char* kFileInfo = "FileInfo";
constexpr const char* kDeviceInfo = "DeviceInfo";
constexpr const char* kDummyUsage = "DummyUsage";
constexpr const char* kCommissioning = "DeviceComissioning";
constexpr int32_t kCompactPdoNotGiven = 0xFFFF;

std::string BaudKey(uint32_t kbit) {
    return "BaudRate_" + std::to_string(kbit);
}

std::string DummyKey(int k) {
    char key[16];
    std::snprintf(key, sizeof key, "Dummy%04d", k);
    return key;
}

} // namespace

uint32_t VMapFacility::GetFac() const {
    if (mOwner != nullptr && mOwner->IsPdoParamLocked())
        return kCONoMap;
    return mValue == kGranularityUnset ? 0 : mValue;
}

VEDSHeader::VEDSHeader(VNetNode* owner) : mMapFacility(owner), mOwner(owner) {}

bool VEDSHeader::SupportsBaudrate(uint32_t kbit) const {
    for (size_t i = 0; i < kEdsBaudrates.size(); ++i)
        if (kEdsBaudrates[i] == kbit)
            return mBaudrates[i] != 0;
    return false;
}

void VEDSHeader::SetBaudrate(uint32_t kbit, bool supported) {
    for (size_t i = 0; i < kEdsBaudrates.size(); ++i)
        if (kEdsBaudrates[i] == kbit)
            mBaudrates[i] = supported ? 1 : 0;
}

void VEDSHeader::Read(VMemIniFile* file) {
    VSection* fi = file ? file->FindSection(kFileInfo) : nullptr;
    if (fi != nullptr) {
        mFileName = fi->GetValueText("FileName");
        mModificationTime = fi->GetValueText("ModificationTime");
        mModificationDate = fi->GetValueText("ModificationDate");
        mModifiedBy = fi->GetValueText("ModifiedBy");
        mL2EDS = static_cast<uint32_t>(fi->GetInt("L2EDS", 0));
    } else {
        mFileName.clear();
        mModificationTime.clear();
        mModificationDate.clear();
        mModifiedBy.clear();
        mL2EDS = 0;
    }

    VSection* di = file ? file->FindSection(kDeviceInfo) : nullptr;
    mRxPdoParamsFound = 0;
    mTxPdoParamsFound = 0;
    mPdoSubMask = 0;
    if (di != nullptr) {
        mProductName = di->GetValueText("ProductName");
        mOrderCode = di->GetValueText("OrderCode");
        for (size_t i = 0; i < kEdsBaudrates.size(); ++i)
            mBaudrates[i] = di->GetInt(BaudKey(kEdsBaudrates[i]), 0) != 0 ? 1 : 0;
        mDynamicChannelsSupported =
            static_cast<uint32_t>(di->GetInt("DynamicChannelsSupported", 0));
        mMapFacility.SetValue(static_cast<uint32_t>(di->GetInt("Granularity", 0)));
        mNrOfRxPdo = static_cast<uint32_t>(di->GetInt("NrOfRxPdo", 0));
        mNrOfTxPdo = static_cast<uint32_t>(di->GetInt("NrOfTxPdo", 0));
        int32_t compact = di->GetInt("CompactPDO", kCompactPdoNotGiven);
        mCompactPdoGiven = compact != kCompactPdoNotGiven ? 1 : 0;
        mCompactPdo = mCompactPdoGiven ? static_cast<uint32_t>(compact) : 0;
        mOnMasterAlwaysIncludeConciseForItself =
            di->GetInt("OnMasterAlwaysIncludeConciseForItself", 0) != 0 ? 1 : 0;
    } else {
        mProductName.clear();
        mOrderCode.clear();
        mBaudrates.fill(0);
        mDynamicChannelsSupported = 0;
        mMapFacility.SetValue(0);
        mNrOfRxPdo = 0;
        mNrOfTxPdo = 0;
        mCompactPdo = 0;
        mCompactPdoGiven = 0;
        mOnMasterAlwaysIncludeConciseForItself = 0;
    }

    mDummyUsage = 0;
    if (VSection* du = file ? file->FindSection(kDummyUsage) : nullptr)
        for (int k = 1; k <= kEdsDummyCount; ++k)
            if (du->GetBool(DummyKey(k), false))
                mDummyUsage |= 1u << (k - 1);

    mCommissioningBaudrate = 0;
    if (VSection* dc = file ? file->FindSection(kCommissioning) : nullptr)
        mCommissioningBaudrate = static_cast<uint32_t>(dc->GetInt("Baudrate", 0));
}

void VEDSHeader::Write(VMemIniFile* file) {
    if (file == nullptr)
        return;
    VSection* fi = file->GetSection(kFileInfo);
    fi->SetString("FileName", mFileName);
    fi->SetString("LastEDS", mLastEDS);
    if (mL2EDS != 0)
        fi->SetInt("L2EDS", mL2EDS, true);
    else
        fi->DeleteKey("L2EDS");

    VSection* di = file->GetSection(kDeviceInfo);
    di->SetString("ProductName", mProductName);
    di->SetString("OrderCode", mOrderCode);
    for (size_t i = 0; i < kEdsBaudrates.size(); ++i)
        di->SetInt(BaudKey(kEdsBaudrates[i]), mBaudrates[i] ? 1 : 0, true);
    uint32_t granularity = mMapFacility.GetValue();
    di->SetInt("Granularity", granularity == kGranularityUnset ? 0 : granularity, true);
    if (mCompactPdoGiven)
        di->SetInt("CompactPDO", mCompactPdo, true);
    // Read-only device information stays as the file has it; a file that lacks it (a DCF
    // written from scratch) gets the values read from the device description.
    const std::pair<const char*, uint32_t> readOnly[] = {
        {"NrOfRxPdo", mNrOfRxPdo},
        {"NrOfTxPdo", mNrOfTxPdo},
        {"DynamicChannelsSupported", mDynamicChannelsSupported},
        {"OnMasterAlwaysIncludeConciseForItself", mOnMasterAlwaysIncludeConciseForItself}};
    for (const auto& [key, value] : readOnly)
        if (value != 0 && di->FindEntry(key) == nullptr)
            di->SetInt(key, value, false);

    VSection* dc = file->GetSection(kCommissioning);
    mCommissioningBaudrate = NodeNetBaudrate();
    dc->SetInt("Baudrate", mCommissioningBaudrate, false);
    if (mOwner != nullptr) {
        if (mOwner->GetNodeId().GetId() != 0)
            dc->SetInt("NodeID", mOwner->GetNodeId().GetId(), false);
        dc->SetString("NodeName", mOwner->GetName());
    }
    std::string network = NodeNetworkName();
    if (network.empty()) {
        std::string dir = NodeProjectDirectory();
        if (dir.empty())
            network = "UNNAMED\\";
        else
            network = dir.back() == '/' || dir.back() == '\\' ? dir : dir + "/";
    }
    dc->SetString("NetworkName", network);
    dc->SetInt("NetNumber", NodeNetNumber(), false);

    VSection* du = file->GetSection(kDummyUsage);
    for (int k = 1; k <= kEdsDummyCount; ++k)
        du->SetInt(DummyKey(k), (mDummyUsage >> (k - 1)) & 1u, false);

    const std::tm now = NodeLocalTime();
    mModificationTime = FormatEdsTime(now);
    mModificationDate = FormatEdsDate(now);
    std::string app = NodeApplicationName();
    mModifiedBy =
        app.empty() ? std::string(ProgramVersionText()) : app + " " + ProgramVersionText();
    fi->SetString("ModificationTime", mModificationTime);
    fi->SetString("ModificationDate", mModificationDate);
    fi->SetString("ModifiedBy", mModifiedBy);
}

const char* ProgramVersionText() {
    return "3.1";
}

std::string FormatEdsTime(const std::tm& t) {
    char text[32];
    const unsigned hour12 = static_cast<unsigned>(t.tm_hour % 12);
    std::snprintf(text, sizeof text, "%02u:%02u%s", hour12 == 0 ? 12u : hour12,
                  static_cast<unsigned>(t.tm_min), t.tm_hour < 12 ? "AM" : "PM");
    return text;
}

std::string FormatEdsDate(const std::tm& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u-%02u-%u", static_cast<unsigned>(t.tm_mon + 1),
                  static_cast<unsigned>(t.tm_mday), static_cast<unsigned>(t.tm_year + 1900));
    return text;
}
