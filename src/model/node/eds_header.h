#pragma once
// The header data of a device description: file information, device
// information (bit rates, PDO counts, granularity, compact PDO), dummy usage
// and the commissioning bit rate, read from and written to an EDS or DCF.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

class VMemIniFile;
class VNetNode;

/// Mapping facility value meaning "no PDO mapping" (fixed mapping).
constexpr uint32_t kCONoMap = 0;
/// Granularity value meaning "not set".
constexpr uint32_t kGranularityUnset = 255;

/// The node's PDO mapping facility: the DeviceInfo Granularity value.
class VMapFacility {
public:
    explicit VMapFacility(VNetNode* owner = nullptr) : mOwner(owner) {}
    /// The stored value (255 when unset).
    uint32_t GetValue() const { return mValue; }
    void SetValue(uint32_t value) { mValue = value; }
    /// kCONoMap while the node's PDO parameters are locked; else the value, unset read as 0.
    uint32_t GetFac() const;
    VNetNode* GetOwner() const { return mOwner; }
    void SetOwner(VNetNode* owner) { mOwner = owner; }

private:
    uint32_t mValue = kGranularityUnset;
    VNetNode* mOwner;
};

/// The bit rates a device may support, in kbit/s, in the order of the header's flags.
constexpr std::array<uint32_t, 8> kEdsBaudrates = {10, 20, 50, 125, 250, 500, 800, 1000};

/// Number of DummyUsage keys (Dummy0001 .. Dummy0007).
constexpr int kEdsDummyCount = 7;

/// The header of a node's device file; owned by its node.
class VEDSHeader {
public:
    /// Empty texts, every bit rate supported, nothing else set.
    explicit VEDSHeader(VNetNode* owner);
    VEDSHeader(const VEDSHeader&) = delete;
    VEDSHeader& operator=(const VEDSHeader&) = delete;

    /// Reads [FileInfo], [DeviceInfo], [DummyUsage] and [DeviceComissioning] (absent sections
    /// give their documented defaults). LastEDS is not read.
    void Read(VMemIniFile* file);
    /// Writes the header keys into the file (sections made when missing); the modification
    /// time, date and author are set from the clock and the application name.
    void Write(VMemIniFile* file);
    /// The flag of 10, 20, 50, 125, 250, 500, 800 or 1000 kbit/s; false for any other rate.
    bool SupportsBaudrate(uint32_t kbit) const;
    /// Sets the flag of a listed rate (other rates are ignored).
    void SetBaudrate(uint32_t kbit, bool supported);

    // FileInfo
    std::string mFileName;
    std::string mModificationTime;
    std::string mModificationDate;
    std::string mModifiedBy;
    std::string mLastEDS;
    // DeviceInfo
    std::string mOrderCode;
    std::string mProductName;
    std::array<uint8_t, 8> mBaudrates{1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t mL2EDS = 0; ///< not 0: a layer-2 description without CANopen objects
    uint32_t mNrOfRxPdo = 0;
    uint32_t mNrOfTxPdo = 0;
    uint32_t mRxPdoParamsFound = 0; ///< objects 0x1400..0x15FF met while loading
    uint32_t mTxPdoParamsFound = 0; ///< objects 0x1800..0x19FF met while loading
    uint32_t mPdoSubMask = 0;       ///< computed sub-index mask (see VNetNode::ComputePdoSubMask)
    uint32_t mCompactPdo = 0;
    uint8_t mCompactPdoGiven = 0;
    VMapFacility mMapFacility;
    uint32_t mDynamicChannelsSupported = 0;
    uint32_t mDummyUsage = 0; ///< bit k-1: Dummy000k may be mapped
    VNetNode* mOwner;
    uint32_t mCommissioningBaudrate = 0;
    uint8_t mOnMasterAlwaysIncludeConciseForItself = 0;
};

/// The program's version text, as the device files it writes name it.
const char* ProgramVersionText();
/// A time as the device files write it: 12-hour "hh:mmAM" or "hh:mmPM".
std::string FormatEdsTime(const std::tm& t);
/// A date as the device files write it: "mm-dd-yyyy".
std::string FormatEdsDate(const std::tm& t);
