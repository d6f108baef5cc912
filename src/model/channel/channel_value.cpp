// The value part of an object-dictionary entry.

#include "model/channel/channel_value.h"

#include "base/diag/assertion.h"
#include "model/channel/value_text.h"
#include "base/memini/memini.h"
#include "base/types/ignore_case.h"
#include "base/types/int64.h"
#include "base/util/hex.h"

namespace {

using canopen::DataType;
using canopen::ObjectCode;

constexpr const char* kKeyObjectType = "ObjectType";
constexpr const char* kKeyDataType = "DataType";
constexpr const char* kKeyDownloadFile = "DownloadFile";
constexpr const char* kKeyUploadFile = "UploadFile";
constexpr const char* kKeyDefaultValue = "DefaultValue";
constexpr const char* kKeyParameterValue = "ParameterValue";
constexpr const char* kKeyLowLimit = "LowLimit";
constexpr const char* kKeyHighLimit = "HighLimit";

// Data types whose configured value may hold a "$NODEID" expression: the integers of at
// most 32 bits.
bool TakesNodeIdExpression(uint32_t t) {
    return (t >= Code(DataType::Integer8) && t <= Code(DataType::Unsigned32)) ||
           t == Code(DataType::Integer24) || t == Code(DataType::Unsigned24) ||
           t == Code(DataType::Unsigned32Second);
}

} // namespace

uint32_t GetBitLength(uint32_t dataType) {
    switch (dataType) {
    case Code(DataType::Boolean):
        return 1;
    case Code(DataType::Integer8):
    case Code(DataType::Unsigned8):
        return 8;
    case Code(DataType::Integer16):
    case Code(DataType::Unsigned16):
        return 16;
    case Code(DataType::Integer32):
    case Code(DataType::Unsigned32):
    case Code(DataType::Real32):
    case Code(DataType::Unsigned32Second):
    case Code(DataType::PdoMapping):
        return 32;
    case Code(DataType::Integer24):
    case Code(DataType::Unsigned24):
        return 24;
    case Code(DataType::Integer40):
    case Code(DataType::Unsigned40):
        return 40;
    case Code(DataType::Integer48):
    case Code(DataType::Unsigned48):
        return 48;
    case Code(DataType::Integer56):
    case Code(DataType::Unsigned56):
        return 56;
    default:
        return 64;
    }
}

bool IsInt64Type(uint32_t dataType) {
    return (dataType >= Code(DataType::Integer40) && dataType <= Code(DataType::Integer64)) ||
           (dataType >= Code(DataType::Unsigned40) && dataType <= Code(DataType::Unsigned64));
}

bool IsSignedIntegerType(uint32_t dataType) {
    return (dataType >= Code(DataType::Integer8) && dataType <= Code(DataType::Integer32)) ||
           dataType == Code(DataType::Integer24) ||
           (dataType >= Code(DataType::Integer40) && dataType <= Code(DataType::Integer64));
}

void VChannelValue::SetDataType(uint32_t type) {
    mDataType = type;
    mParameterValue.clear();
}

void VChannelValue::SetObjectType(uint32_t type) {
    mObjectType = type;
    if (type == kOTFileDomain)
        mDataType = Code(DataType::Domain);
}

void VChannelValue::SetTypedValue(uint32_t type, const std::string& text) {
    SetDataType(type);
    mParameterValue = text;
}

void VChannelValue::SetHexValue(uint32_t n) {
    mParameterValue = HexPrefixed(n);
}

int32_t VChannelValue::GetParameterValueAsInt(bool& ok) const {
    return ParseIntStrict(mParameterValue, ok);
}

int32_t VChannelValue::GetDeviceValueAsInt(bool& ok) const {
    return ParseIntStrict(mDeviceValue, ok);
}

int32_t VChannelValue::GetDefaultAsInt(uint16_t nodeId, bool& ok) const {
    std::string text = mDefaultValue;
    EvalNodeIdExpression(text, nodeId);
    return ParseIntStrict(text, ok);
}

int VChannelValue::Compare(const std::string& a, const std::string& b) const {
    if (gTextEquals(a, b))
        return 0;
    const uint32_t ot = mObjectType;
    if (!(ot == Code(ObjectCode::Null) ||
          (ot >= Code(ObjectCode::DefType) && ot <= Code(ObjectCode::Record))))
        return -1;
    const uint32_t t = mDataType;
    if (t > Code(DataType::Identity))
        return -1;
    if (t >= canopen::kDataTypeReservedFirst && t <= canopen::kDataTypeReservedLast)
        return -1;
    switch (t) {
    case Code(DataType::Real32):
    case Code(DataType::Real64):
    case Code(DataType::OctetString):
    case Code(DataType::BitString): {
        VIgnoreCase ignoreCase;
        return gTextEquals(a, b) ? 0 : 1;
    }
    case Code(DataType::Domain):
        return -1;
    case Code(DataType::VisibleString):
    case Code(DataType::UnicodeString):
    case Code(DataType::TimeOfDay):
    case Code(DataType::TimeDifference):
    case Code(DataType::SdoParameter):
    case Code(DataType::Identity):
        return 1;
    default:
        break;
    }
    if (IsInt64Type(t)) {
        VInt64 va, vb;
        va.ParseText(a);
        vb.ParseText(b);
        return va == vb ? 0 : 1;
    }
    bool okA = false, okB = false;
    const int32_t na = ParseIntStrict(a, okA);
    const int32_t nb = ParseIntStrict(b, okB);
    if ((okA && okB && na == nb) || (!okA && !okB))
        return 0;
    return 1;
}

void VChannelValue::ReadFromSection(const VSection* section, VNodeId nodeId) {
    if (section != nullptr) {
        mObjectType = static_cast<uint32_t>(section->GetInt(kKeyObjectType, Code(ObjectCode::Var)));
        SetDataType(static_cast<uint32_t>(section->GetInt(kKeyDataType, 0)));
        if (mObjectType == Code(ObjectCode::Domain) && mDataType == Code(DataType::Domain)) {
            std::string file = section->GetValueText(kKeyDownloadFile);
            if (file.empty())
                file = section->GetValueText(kKeyUploadFile);
            if (!file.empty()) {
                mParameterValue = file;
                SetObjectType(kOTFileDomain);
            }
        }
        mDefaultValue = section->GetValueText(kKeyDefaultValue);
        if (mObjectType != kOTFileDomain) {
            mParameterValue = section->GetValueText(kKeyParameterValue);
            if (mParameterValue.empty())
                mParameterValue = mDefaultValue;
        }
        mLowLimit = section->GetValueText(kKeyLowLimit);
        mHighLimit = section->GetValueText(kKeyHighLimit);
    } else {
        mObjectType = Code(ObjectCode::Var);
        mDataType = 0;
        mParameterValue.clear();
        mDefaultValue.clear();
        mLowLimit.clear();
        mHighLimit.clear();
    }
    if (nodeId.IsValid() && TakesNodeIdExpression(mDataType))
        EvalNodeIdExpression(mParameterValue, nodeId.GetId());
}

void VChannelValue::WriteToSection(VSection* section) const {
    if (section == nullptr)
        FailAssertion("section", __FILE__, __LINE__);
    if (mObjectType == kOTFileDomain) {
        section->SetString(kKeyObjectType, std::to_string(Code(ObjectCode::Domain)));
        section->SetString(kKeyDataType, std::to_string(Code(DataType::Domain)));
        section->SetString(kKeyDownloadFile, mParameterValue);
        section->SetString(kKeyUploadFile, mParameterValue);
    } else {
        section->SetInt(kKeyObjectType, static_cast<int32_t>(mObjectType), false);
        section->SetInt(kKeyDataType, static_cast<int32_t>(mDataType), true);
    }
    section->SetString(kKeyParameterValue, mParameterValue);
    section->SetString(kKeyDefaultValue, mDefaultValue);
    section->SetString(kKeyLowLimit, mLowLimit);
    section->SetString(kKeyHighLimit, mHighLimit);
}
