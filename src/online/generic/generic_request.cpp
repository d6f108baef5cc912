// Value texts, requests and raw frames of the generic access sheet.

#include "online/generic/generic_request.h"

#include "base/types/int_text.h"
#include "include/canopen/canopen_defs.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kTypeTexts[kGenAccTypeCount] = {
    "Boolean", "Int8", "Int16", "Int32", "UInt8", "UInt16", "UInt32", "Float", "String"};

uint32_t LittleEndian(const std::vector<uint8_t>& bytes, unsigned size) {
    uint32_t v = 0;
    for (unsigned i = 0; i < size && i < bytes.size(); ++i)
        v |= uint32_t(bytes[i]) << (8 * i);
    return v;
}

std::vector<uint8_t> BytesOf(uint32_t v, unsigned size) {
    std::vector<uint8_t> out;
    for (unsigned i = 0; i < size; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
}

bool IsSigned(VGenAccType type) {
    return type == VGenAccType::kInt8 || type == VGenAccType::kInt16 || type == VGenAccType::kInt32;
}

/// Hexadecimal digits only, at most 32 bits.
std::optional<uint32_t> ReadHex(std::string_view digits) {
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    uint32_t v = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return std::nullopt;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    return v;
}

/// Decimal digits with an optional sign, within [low, high].
std::optional<int64_t> ReadDecimal(std::string_view text, int64_t low, int64_t high) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (negative)
        v = -v;
    if (v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<std::vector<uint8_t>> ParseNumber(VGenAccType type, std::string_view text) {
    const unsigned size = GenAccTypeSize(type);
    const unsigned bits = 8 * size;
    const uint64_t widthMax = (uint64_t(1) << bits) - 1;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::optional<uint32_t> v = ReadHex(text.substr(2));
        const uint64_t max = type == VGenAccType::kBoolean ? 1 : widthMax;
        if (!v || *v > max)
            return std::nullopt;
        return BytesOf(*v, size);
    }
    int64_t low = 0, high = static_cast<int64_t>(widthMax);
    if (type == VGenAccType::kBoolean)
        high = 1;
    else if (IsSigned(type)) {
        low = -(int64_t(1) << (bits - 1));
        high = (int64_t(1) << (bits - 1)) - 1;
    }
    std::optional<int64_t> v = ReadDecimal(text, low, high);
    if (!v)
        return std::nullopt;
    return BytesOf(static_cast<uint32_t>(*v), size);
}

std::optional<std::vector<uint8_t>> ParseFloat(std::string_view text) {
    const std::string s(text);
    if (s.empty())
        return std::nullopt;
    char* end = nullptr;
    const float f = std::strtof(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(f))
        return std::nullopt;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return BytesOf(bits, 4);
}

/// A hexadecimal field of at most `digits` digits, at most `high`.
std::optional<uint32_t> ReadHexField(std::string_view text, size_t digits, uint32_t high) {
    text = TrimBlanks(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.size() > digits)
        return std::nullopt;
    std::optional<uint32_t> v = ReadHex(text);
    if (!v || *v > high)
        return std::nullopt;
    return v;
}

/// A node-id text read as the node field's validator reads it ("0x7F", "127", "010").
std::optional<uint8_t> ReadNode(std::string_view text) {
    text = TrimBlanks(text);
    if (text.empty())
        return std::nullopt;
    const VIntText r = ReadIntPrefix(text);
    if (!r.mFound || r.mOverflow || r.mNegative || r.mEnd != text.size() ||
        r.mMagnitude > canopen::kMaxNodeId)
        return std::nullopt;
    return static_cast<uint8_t>(r.mMagnitude);
}

/// One number of a PDO field in the page's notation (no "0x": the fields take digits only).
std::optional<uint32_t> ReadPdoNumber(bool hexMode, std::string_view text, uint32_t high) {
    if (text.empty())
        return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        const int d = hexMode ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (d < 0)
            return std::nullopt;
        v = v * (hexMode ? 16 : 10) + static_cast<uint64_t>(d);
        if (v > high)
            return std::nullopt;
    }
    return static_cast<uint32_t>(v);
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

const char* GenAccTypeText(VGenAccType type) {
    const unsigned i = static_cast<unsigned>(type) - 1;
    return i < kGenAccTypeCount ? kTypeTexts[i] : "";
}

VGenAccType GenAccTypeOfEntry(int index) {
    if (index < 0 || index >= kGenAccTypeCount)
        return VGenAccType::kBoolean;
    return static_cast<VGenAccType>(index + 1);
}

unsigned GenAccTypeSize(VGenAccType type) {
    switch (type) {
    case VGenAccType::kBoolean:
    case VGenAccType::kInt8:
    case VGenAccType::kUInt8:
        return 1;
    case VGenAccType::kInt16:
    case VGenAccType::kUInt16:
        return 2;
    case VGenAccType::kInt32:
    case VGenAccType::kUInt32:
    case VGenAccType::kFloat:
        return 4;
    case VGenAccType::kString:
        return 0;
    }
    return 0;
}

std::string FormatGenAccValue(VGenAccType type, const std::vector<uint8_t>& bytes) {
    const unsigned size = GenAccTypeSize(type);
    const uint32_t v = LittleEndian(bytes, size);
    char text[64];
    switch (type) {
    case VGenAccType::kBoolean:
        return v ? "1" : "0";
    case VGenAccType::kInt8:
        return std::to_string(static_cast<int8_t>(v));
    case VGenAccType::kInt16:
        return std::to_string(static_cast<int16_t>(v));
    case VGenAccType::kInt32:
        return std::to_string(static_cast<int32_t>(v));
    case VGenAccType::kUInt8:
    case VGenAccType::kUInt16:
    case VGenAccType::kUInt32:
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(v));
        return text;
    case VGenAccType::kFloat: {
        float f = 0;
        std::memcpy(&f, &v, sizeof f);
        std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
        return text;
    }
    case VGenAccType::kString: {
        size_t n = 0;
        while (n < bytes.size() && n < kGenAccStringChars && bytes[n] != 0)
            ++n;
        return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    }
    }
    return {};
}

std::optional<std::vector<uint8_t>> ParseGenAccValue(VGenAccType type, std::string_view text) {
    switch (type) {
    case VGenAccType::kString:
        if (text.size() > kGenAccStringChars)
            return std::nullopt;
        return std::vector<uint8_t>(text.begin(), text.end());
    case VGenAccType::kFloat:
        return ParseFloat(TrimBlanks(text));
    default:
        return ParseNumber(type, TrimBlanks(text));
    }
}

VGenAccRequest& GenAccRequest() {
    static VGenAccRequest request;
    return request;
}

VGenAccCheck CheckSdoRequest(const VGenAccRequest& request) {
    VGenAccCheck check;
    std::optional<uint8_t> node = ReadNode(request.node);
    if (!node || *node < canopen::kMinNodeId) {
        check.refusal = VGenAccRefusal::kNoNode;
        return check;
    }
    std::optional<uint32_t> index = ReadHexField(request.index, 4, 0xFFFF);
    if (!index || *index == 0) {
        check.refusal = VGenAccRefusal::kBadIndex;
        return check;
    }
    std::optional<uint32_t> sub = ReadHexField(request.subIndex, 2, 0xFF);
    if (!sub) {
        check.refusal = VGenAccRefusal::kBadSubIndex;
        return check;
    }
    check.object = {*node, static_cast<uint16_t>(*index), static_cast<uint8_t>(*sub)};
    return check;
}

std::optional<uint8_t> NmtTarget(std::string_view nodeText) {
    return ReadNode(nodeText);
}

VPdoFrame ParsePdoFrame(const VPdoFrameEntry& entry) {
    VPdoFrame frame;
    std::optional<uint32_t> id = ReadPdoNumber(entry.hexMode, TrimBlanks(entry.id), kPdoHighestId);
    if (!id) {
        frame.refusal = VPdoFrame::Refusal::kInvalidId;
        return frame;
    }
    frame.id = *id;
    bool ended = false;
    for (const std::string& field : entry.data) {
        const std::string_view text = TrimBlanks(field);
        if (text.empty()) {
            ended = true;
            continue;
        }
        std::optional<uint32_t> byte = ReadPdoNumber(entry.hexMode, text, 0xFF);
        if (!byte) {
            frame.refusal = VPdoFrame::Refusal::kInvalidData;
            return frame;
        }
        if (!ended)
            frame.data[frame.length++] = static_cast<uint8_t>(*byte);
    }
    return frame;
}
