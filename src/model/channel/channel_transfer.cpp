// Transfer of one entry's value to and from a live device, and the location
// of DOMAIN files.

#include "model/channel/channel.h"

#include "model/channel/channel_env.h"
#include "model/channel/value_bytes.h"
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

constexpr uint32_t kMaxIntBytes = 4; // the integer path carries one 32-bit number

// Types whose uploaded bytes read as an unsigned number.
bool IsUnsignedUploadType(uint32_t t) {
    return (t >= Code(DataType::Boolean) && t <= Code(DataType::Unsigned32)) ||
           t == Code(DataType::Integer24) || t == Code(DataType::Unsigned24) ||
           t == Code(DataType::Unsigned32Second) || t == Code(DataType::PdoCommParameter) ||
           t == Code(DataType::PdoMapping);
}

// Little-endian unsigned number of the first (at most 4) bytes.
uint32_t BytesToULong(const uint8_t* data, uint32_t length) {
    uint32_t v = 0;
    const uint32_t n = std::min(length, kMaxIntBytes);
    for (uint32_t i = 0; i < n; ++i)
        v |= static_cast<uint32_t>(data[i]) << (8 * i);
    return v;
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

    VValueBytes bytes;
    EncodeValueText(type, text, bytes);
    const bool ok = bytes.ok;
    const uint8_t* data = bytes.Data();
    const uint32_t length = bytes.length;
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
        } else if (type == Code(DataType::Real64)) {
            double d = 0;
            if (length == sizeof d)
                std::memcpy(&d, data.mData, sizeof d);
            text = Real64Text(d);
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
