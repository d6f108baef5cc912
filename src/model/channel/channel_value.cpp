// The value part of an object-dictionary entry.

#include "model/channel/channel_value.h"

#include "base/diag/assertion.h"
#include "model/channel/value_text.h"
#include "base/memini/memini.h"
#include "base/types/ignore_case.h"
#include "base/types/int64.h"

#include <cstdio>

namespace {

constexpr const char* kKeyObjectType = "ObjectType";
constexpr const char* kKeyDataType = "DataType";
constexpr const char* kKeyDownloadFile = "DownloadFile";
constexpr const char* kKeyUploadFile = "UploadFile";
constexpr const char* kKeyDefaultValue = "DefaultValue";
constexpr const char* kKeyParameterValue = "ParameterValue";
constexpr const char* kKeyLowLimit = "LowLimit";
constexpr const char* kKeyHighLimit = "HighLimit";

// Data types whose configured value may hold a "$NODEID" expression.
bool TakesNodeIdExpression(uint32_t t) {
    return (t >= 2 && t <= 7) || t == 16 || t == 17 || t == 22 || t == 23;
}

} // namespace

uint32_t GetBitLength(uint32_t dataType) {
    switch (dataType) {
    case 1:
        return 1;
    case 2:
    case 5:
        return 8;
    case 3:
    case 6:
        return 16;
    case 4:
    case 7:
    case 8:
    case 17:
    case 23:
    case 33:
        return 32;
    case 16:
    case 22:
        return 24;
    case 18:
    case 24:
        return 40;
    case 19:
    case 25:
        return 48;
    case 20:
    case 26:
        return 56;
    default:
        return 64;
    }
}

bool IsInt64Type(uint32_t dataType) {
    return (dataType >= 18 && dataType <= 21) || (dataType >= 24 && dataType <= 27);
}

bool IsSignedIntegerType(uint32_t dataType) {
    return (dataType >= 2 && dataType <= 4) || (dataType >= 16 && dataType <= 21);
}

void VChannelValue::SetDataType(uint32_t type) {
    mDataType = type;
    mParameterValue.clear();
}

void VChannelValue::SetObjectType(uint32_t type) {
    mObjectType = type;
    if (type == kOTFileDomain)
        mDataType = kVTDomain;
}

void VChannelValue::SetTypedValue(uint32_t type, const std::string& text) {
    SetDataType(type);
    mParameterValue = text;
}

void VChannelValue::SetHexValue(uint32_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%lx", static_cast<unsigned long>(n));
    mParameterValue = buf;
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
    if (!(ot == kOTNull || (ot >= kOTDefType && ot <= kOTRecord)))
        return -1;
    const uint32_t t = mDataType;
    if (t > 35)
        return -1;
    switch (t) {
    case 8:
    case 10:
    case 14: {
        VIgnoreCase ignoreCase;
        return gTextEquals(a, b) ? 0 : 1;
    }
    case 15:
    case 28:
    case 29:
    case 30:
    case 31:
        return -1;
    case 9:
    case 11:
    case 12:
    case 13:
    case 34:
    case 35:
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
        mObjectType = static_cast<uint32_t>(section->GetInt(kKeyObjectType, kOTVar));
        SetDataType(static_cast<uint32_t>(section->GetInt(kKeyDataType, 0)));
        if (mObjectType == kOTDomain && mDataType == kVTDomain) {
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
        mObjectType = kOTVar;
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
        section->SetString(kKeyObjectType, "2");
        section->SetString(kKeyDataType, "15");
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
