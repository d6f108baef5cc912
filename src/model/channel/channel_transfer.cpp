// Transfer of one entry's value to and from a live device, and the location
// of DOMAIN files.

#include "model/channel/channel.h"

#include "model/channel/channel_env.h"
#include "model/channel/value_text.h"
#include "base/types/int64.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace fs = std::filesystem;

namespace {

using canopen::DataType;

constexpr size_t kMaxOctetBytes = 255;
constexpr uint32_t kMaxIntBytes = 4; // the integer path carries one 32-bit number

// The integers of at most 32 bits and the PDO parameter records, sent and read back as
// one 32-bit number.
bool IsThirtyTwoBitNumberType(uint32_t t) {
    return t == Code(DataType::Integer24) || t == Code(DataType::Integer32Second) ||
           t == Code(DataType::Unsigned24) || t == Code(DataType::Unsigned32Second) ||
           t == Code(DataType::PdoCommParameter) || t == Code(DataType::PdoMapping);
}

// Types downloaded as a number: BOOLEAN, the integers of at most 32 bits, the PDO
// parameter records, and the codes below BOOLEAN.
bool IsIntegerPathType(uint32_t t) {
    return t <= Code(DataType::Unsigned32) || IsThirtyTwoBitNumberType(t);
}

// Types whose uploaded bytes read as an unsigned number.
bool IsUnsignedUploadType(uint32_t t) {
    return (t >= Code(DataType::Boolean) && t <= Code(DataType::Unsigned32)) ||
           IsThirtyTwoBitNumberType(t);
}

bool ParseFloatText(const std::string& text, float& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double d = std::strtod(begin, &end);
    if (end == begin)
        return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    // A finite number beyond the largest float would go out as infinity.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return *end == '\0';
}

// True when the number at the start of `text` fits into `bytes` bytes, read as signed
// or as unsigned: what is sent of it is then the number itself, not a part of it.
bool FitsBytes(const std::string& text, uint32_t bytes) {
    if (bytes >= 8)
        return true;
    const unsigned bits = 8 * bytes;
    const int64_t lo = -(int64_t{1} << (bits - 1));
    const int64_t hi = (int64_t{1} << bits) - 1;
    return ReadIntPrefix(text).InRange(lo, hi);
}

// Little-endian unsigned number of the first (at most 4) bytes.
uint32_t BytesToULong(const uint8_t* data, uint32_t length) {
    uint32_t v = 0;
    const uint32_t n = std::min(length, kMaxIntBytes);
    for (uint32_t i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(data[i]) << (8 * i);
    return v;
}

// A REAL32 value as text: six decimals, unless these would round it to another value
// (very small or finely graded ones), then as many significant digits as a float holds.
std::string Real32Text(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", static_cast<double>(f));
    float back = 0;
    if (!ParseFloatText(buf, back) || std::memcmp(&back, &f, sizeof f) != 0)
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

// Path of a DOMAIN file named in a device file, for reading: relative names lie in the
// DOMAIN directory, absolute ones stay as they are.
std::string DomainReadPath(const std::string& name) {
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    const fs::path p(n);
    if (p.is_absolute() || (n.size() >= 2 && n[1] == ':'))
        return name;
    return (ChannelDomainDirectory() / p).string();
}

bool ReadWholeFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes an uploaded DOMAIN into the file its entry names; true when the file's content
// changed. Reports failures to the user.
bool StoreDomainFile(const std::string& name, const uint8_t* data, uint32_t length) {
    const fs::path path = ResolveDomainFile(ChannelDomainDirectory(), name);
    if (path.empty()) {
        ChannelShowMessage("Error creating file " + name);
        return false;
    }
    std::string before;
    const bool existed = ReadWholeFile(path, before);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        ChannelShowMessage("Error creating file " + name);
        return false;
    }
    bool good = length == 0 || std::fwrite(data, 1, length, f) == length;
    good = (std::fclose(f) == 0) && good;
    if (!good) {
        ChannelShowMessage("Error writing file " + name);
        return false;
    }
    return !existed || before.size() != length ||
           (length > 0 && std::memcmp(before.data(), data, length) != 0);
}

} // namespace

fs::path ResolveDomainFile(const fs::path& base, const std::string& name) {
    if (name.empty())
        return {};
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.front() == '/' || (n.size() >= 2 && n[1] == ':'))
        return {};
    const fs::path rel(n);
    if (rel.is_absolute() || rel.has_root_name())
        return {};
    for (const fs::path& part : rel)
        if (part == "..")
            return {};
    const fs::path full = base / rel.lexically_normal();
    // Links inside the directory must not lead out of it either.
    std::error_code ec1, ec2;
    const fs::path realBase = fs::weakly_canonical(base, ec1);
    const fs::path realFull = fs::weakly_canonical(full, ec2);
    if (ec1 || ec2)
        return {};
    auto b = realBase.begin();
    auto f = realFull.begin();
    for (; b != realBase.end(); ++b, ++f) {
        if (b->empty() && std::next(b) == realBase.end())
            break; // trailing separator of the base
        if (f == realFull.end() || *b != *f)
            return {};
    }
    return full;
}

VValueDownloadResult VChannel::DownloadValue(const VChannel* channel,
                                             const VValueDownloadOptions& options,
                                             VSdoTransfer* sdo) {
    VValueDownloadResult result;
    if (channel == nullptr)
        return result;
    if (sdo == nullptr)
        sdo = ChannelSdo();
    const VChannelValue& value = channel->GetValue();
    const std::string& text =
        options.fromDeviceValue ? value.GetDeviceValue() : value.GetParameterValue();
    const uint16_t node = channel->GetOwner() ? channel->GetOwner()->GetNodeId().GetId() : 0;
    const uint16_t index = channel->GetIndex();
    const uint8_t sub = channel->GetSubIndex();
    const uint32_t type = value.GetDataType();

    if (value.GetObjectType() == kOTFileDomain) {
        result.readable = true;
        if (sdo == nullptr)
            return result;
        const std::string file = DomainReadPath(text);
        result.sent = options.wait ? sdo->SdoDownloadFile(node, index, sub, file, options.mode)
                                   : sdo->StartSdoDownloadFile(node, index, sub, file);
        return result;
    }

    uint8_t buffer[kMaxOctetBytes + 1] = {};
    const uint8_t* data = buffer;
    uint32_t length = 0;
    bool ok = false;
    if (IsIntegerPathType(type)) {
        const uint32_t n = static_cast<uint32_t>(ParseIntStrict(text, ok));
        // Never more bytes than the 32-bit number holds, whatever the type claims.
        length =
            type == Code(DataType::Boolean) ? 1 : std::min(GetBitLength(type) / 8, kMaxIntBytes);
        ok = ok && FitsBytes(text, length);
        for (uint32_t i = 0; i < length; ++i)
            buffer[i] = static_cast<uint8_t>(n >> (8 * i));
    } else if (type == Code(DataType::Real32)) {
        float f = 0;
        ok = ParseFloatText(text, f);
        std::memcpy(buffer, &f, sizeof f);
        length = sizeof f;
    } else if (type == Code(DataType::OctetString)) {
        length = static_cast<uint32_t>(HexTextToBytes(text.c_str(), buffer, sizeof buffer, ok));
    } else if (IsInt64Type(type)) {
        VInt64 v;
        ok = v.ParseText(text);
        length = GetBitLength(type) / 8;
        ok = ok && FitsBytes(text, length);
        v.CopyToBuffer(buffer, static_cast<int>(GetBitLength(type)));
    } else {
        ok = true;
        data = reinterpret_cast<const uint8_t*>(text.data());
        length = static_cast<uint32_t>(text.size());
    }
    result.readable = ok;
    if ((!ok && !options.force) || sdo == nullptr)
        return result;
    result.sent = options.wait ? sdo->SdoDownload(node, index, sub, data, length, options.mode)
                               : sdo->StartSdoDownload(node, index, sub, data, length);
    return result;
}

bool VChannel::StoreUploadedValue(VChannel* channel, const SdoData& data, bool toDeviceValue) {
    if (channel == nullptr)
        return false;
    VChannelValue& value = channel->GetValue();
    const std::string before = toDeviceValue ? value.GetDeviceValue() : value.GetParameterValue();
    const uint32_t length = data.mData ? data.mLength : 0;
    const uint32_t type = value.GetDataType();

    // The file of a DOMAIN keeps its name; an empty upload makes it an empty file.
    if (value.GetObjectType() == kOTFileDomain)
        return StoreDomainFile(before, data.mData, length);

    std::string text;
    if (length > 0) {
        if (IsUnsignedUploadType(type)) {
            text = HexPrefixed(BytesToULong(data.mData, length));
        } else if (type == Code(DataType::Real32)) {
            float f = 0;
            if (length == sizeof f)
                std::memcpy(&f, data.mData, sizeof f);
            text = Real32Text(f);
        } else if (type == Code(DataType::OctetString)) {
            text = BytesToHexString(data.mData, length);
        } else if (IsInt64Type(type)) {
            VInt64 v;
            const uint32_t bits = std::min(length * 8, GetBitLength(type));
            v.SetFromBuffer(data.mData, static_cast<int>(bits));
            text = v.Format(false);
        } else {
            const char* p = reinterpret_cast<const char*>(data.mData);
            text.assign(p, strnlen(p, length));
        }
    }
    if (toDeviceValue)
        value.SetDeviceValue(text);
    else
        value.SetParameterValue(text);
    return text != before;
}
