#pragma once
// The value part of an object-dictionary entry: object and data type, limits,
// default, the configured value and the value of the device.

#include "base/diag/checkobj.h"
#include "base/types/node_id.h"
#include "base/typetables/typetables.h"
#include "include/canopen/data_type.h"

#include <cstdint>
#include <string>

class VSection;

/// The object code of a DOMAIN whose content lies in a file (this program's own code).
constexpr uint32_t kOTFileDomain = static_cast<uint32_t>(kObjectTypeFileDomain);
/// The codes of canopen::ObjectCode under the names the PDO linking uses.
constexpr uint32_t kOTVar = canopen::Code(canopen::ObjectCode::Var);
constexpr uint32_t kOTArray = canopen::Code(canopen::ObjectCode::Array);
constexpr uint32_t kOTRecord = canopen::Code(canopen::ObjectCode::Record);

/// Bits of a CANopen data type (64 for unknown types).
uint32_t GetBitLength(uint32_t dataType);
/// True for the types whose values are 64-bit integers in this program (18..21, 24..27).
bool IsInt64Type(uint32_t dataType);
/// True for the signed integer types 2..4 and 16..21.
bool IsSignedIntegerType(uint32_t dataType);

/// Object type, data type, limits, default, configured and device value of one entry.
class VChannelValue : public VCheckObj {
public:
    /// Object type VAR, data type 0, state word 1, all texts empty.
    VChannelValue() = default;
    VChannelValue(const VChannelValue&) = default;
    VChannelValue& operator=(const VChannelValue&) = default;

    uint32_t GetDataType() const { return mDataType; }
    /// Sets the data type and clears the configured value.
    void SetDataType(uint32_t type);
    void SetDataType(canopen::DataType type) { SetDataType(canopen::Code(type)); }
    uint32_t GetObjectType() const { return mObjectType; }
    /// Sets the object type; 255 (DOMAIN in a file) also sets the data type DOMAIN.
    void SetObjectType(uint32_t type);
    void SetObjectType(canopen::ObjectCode code) { SetObjectType(canopen::Code(code)); }
    /// Sets the data type and then the configured value.
    void SetTypedValue(uint32_t type, const std::string& text);

    const std::string& GetParameterValue() const { return mParameterValue; }
    void SetParameterValue(const std::string& text) { mParameterValue = text; }
    /// The configured value as "0x%lx".
    void SetHexValue(uint32_t n);
    const std::string& GetDeviceValue() const { return mDeviceValue; }
    void SetDeviceValue(const std::string& text) { mDeviceValue = text; }
    const std::string& GetDefaultValue() const { return mDefaultValue; }
    void SetDefaultValue(const std::string& text) { mDefaultValue = text; }
    const std::string& GetLowLimit() const { return mLowLimit; }
    void SetLowLimit(const std::string& text) { mLowLimit = text; }
    const std::string& GetHighLimit() const { return mHighLimit; }
    void SetHighLimit(const std::string& text) { mHighLimit = text; }
    /// The base the object browser shows the value in: 0 decimal, 1 hexadecimal.
    int GetDisplayBase() const { return mDisplayBase; }
    void SetDisplayBase(int base) { mDisplayBase = base; }
    /// The state word that travels with the device value.
    uint32_t GetDeviceState() const { return mDeviceState; }
    void SetDeviceState(uint32_t state) { mDeviceState = state; }

    /// The configured value read strictly as an integer.
    int32_t GetParameterValueAsInt(bool& ok) const;
    /// The device value read strictly as an integer.
    int32_t GetDeviceValueAsInt(bool& ok) const;
    /// The default value, with "$NODEID" evaluated for the node id, read strictly.
    int32_t GetDefaultAsInt(uint16_t nodeId, bool& ok) const;

    /// Compares two value texts for this value's types: 0 equal, 1 different, -1 not
    /// comparable.
    int Compare(const std::string& a, const std::string& b) const;

    /// Reads the value keys of an entry from its device-file section (null: an empty
    /// value); "$NODEID" in the configured value is evaluated for the node id.
    void ReadFromSection(const VSection* section, VNodeId nodeId);
    /// Writes the value keys into the section (null is a fatal assertion).
    void WriteToSection(VSection* section) const;

private:
    std::string mLowLimit;
    std::string mHighLimit;
    std::string mDefaultValue;
    uint32_t mDeviceState = 1;
    std::string mParameterValue;
    std::string mDeviceValue;
    uint32_t mDataType = 0;
    uint32_t mObjectType = kOTVar;
    int mDisplayBase = 0;
};
