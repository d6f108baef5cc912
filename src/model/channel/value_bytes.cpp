// The bytes of an object's value text.

#include "model/channel/value_bytes.h"

#include "base/types/int64.h"
#include "base/types/int_text.h"
#include "include/canopen/data_type.h"
#include "model/channel/channel_value.h"
#include "model/channel/value_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using canopen::DataType;

constexpr uint32_t kMaxIntBytes = 4; // the integer path carries one 32-bit number

// The integers of at most 32 bits (code 0x17 among them) and the PDO parameter records,
// sent as one 32-bit number.
bool IsThirtyTwoBitNumberType(uint32_t t) {
    return t == Code(DataType::Integer24) || t == Code(DataType::Unsigned24) ||
           t == Code(DataType::Unsigned32Second) || t == Code(DataType::PdoCommParameter) ||
           t == Code(DataType::PdoMapping);
}

// Types sent as a number: BOOLEAN, the integers of at most 32 bits, the PDO parameter
// records, and the codes below BOOLEAN.
bool IsIntegerPathType(uint32_t t) {
    return t <= Code(DataType::Unsigned32) || IsThirtyTwoBitNumberType(t);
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

bool OnlySpaceFrom(const char* p) {
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return *p == '\0';
}

// "0x" and at most `digits` hexadecimal digits (leading white space allowed): the bit
// pattern. Nothing is read from a text without the prefix.
bool ParseBitPattern(const std::string& text, unsigned digits, uint64_t& bits, bool& isHex) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    isHex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (!isHex)
        return false;
    p += 2;
    const char* first = p;
    while (std::isxdigit(static_cast<unsigned char>(*p)))
        ++p;
    const size_t n = static_cast<size_t>(p - first);
    if (n == 0 || n > digits || !OnlySpaceFrom(p))
        return false;
    bits = std::strtoull(first, nullptr, 16);
    return true;
}

// A decimal number; hexadecimal floating-point texts are not decimal numbers.
bool ParseDecimal(const std::string& text, double& out) {
    const char* begin = text.c_str();
    for (const char* p = begin; *p; ++p)
        if (*p == 'x' || *p == 'X')
            return false;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    return end != begin && OnlySpaceFrom(end);
}

} // namespace

bool ParseReal32Text(const std::string& text, float& out) {
    uint64_t bits = 0;
    bool isHex = false;
    if (ParseBitPattern(text, 8, bits, isHex)) {
        const auto pattern = static_cast<uint32_t>(bits);
        std::memcpy(&out, &pattern, sizeof out);
        return true;
    }
    double d = 0;
    if (isHex || !ParseDecimal(text, d))
        return false;
    // Infinity and NaN come only as bit patterns; a number beyond the largest float would go
    // out as infinity.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ParseReal64Text(const std::string& text, double& out) {
    uint64_t bits = 0;
    bool isHex = false;
    if (ParseBitPattern(text, 16, bits, isHex)) {
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }
    if (isHex || !ParseDecimal(text, out))
        return false;
    // Infinity, NaN and numbers beyond the largest double come only as bit patterns.
    return std::isfinite(out);
}

std::string Real64Text(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", d);
    double back = 0;
    if (!ParseReal64Text(buf, back) || std::memcmp(&back, &d, sizeof d) != 0)
        std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

std::string Real32Text(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%lf", static_cast<double>(f));
    float back = 0;
    if (!ParseReal32Text(buf, back) || std::memcmp(&back, &f, sizeof f) != 0)
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

void EncodeValueText(uint32_t type, const std::string& text, VValueBytes& out) {
    out = VValueBytes{};
    bool ok = false;
    if (IsIntegerPathType(type)) {
        const uint32_t n = static_cast<uint32_t>(ParseIntStrict(text, ok));
        // Never more bytes than the 32-bit number holds, whatever the type claims.
        out.length =
            type == Code(DataType::Boolean) ? 1 : std::min(GetBitLength(type) / 8, kMaxIntBytes);
        ok = ok && FitsBytes(text, out.length);
        for (uint32_t i = 0; i < out.length; ++i)
            out.bytes[i] = static_cast<uint8_t>(n >> (8 * i));
    } else if (type == Code(DataType::Real32)) {
        float f = 0;
        ok = ParseReal32Text(text, f);
        std::memcpy(out.bytes, &f, sizeof f);
        out.length = sizeof f;
    } else if (type == Code(DataType::Real64)) {
        double d = 0;
        ok = ParseReal64Text(text, d);
        std::memcpy(out.bytes, &d, sizeof d);
        out.length = sizeof d;
    } else if (type == Code(DataType::OctetString)) {
        out.length =
            static_cast<uint32_t>(HexTextToBytes(text.c_str(), out.bytes, sizeof out.bytes, ok));
    } else if (IsInt64Type(type)) {
        VInt64 v;
        ok = v.ParseText(text);
        out.length = GetBitLength(type) / 8;
        ok = ok && FitsBytes(text, out.length);
        v.CopyToBuffer(out.bytes, static_cast<int>(GetBitLength(type)));
    } else {
        ok = true;
        out.chars = reinterpret_cast<const uint8_t*>(text.data());
        out.length = static_cast<uint32_t>(text.size());
    }
    out.ok = ok;
}
