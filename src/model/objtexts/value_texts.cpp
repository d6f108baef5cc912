// Value texts by data type and display base.

#include "model/objtexts/value_texts.h"

#include "include/canopen/data_type.h"
#include "model/channel/value_bytes.h"
#include "model/channel/value_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

using canopen::Code;
using canopen::DataType;

constexpr uint32_t kReal64 = 0x11;

/// Size in bits of an integer type, 0 for any other type.
unsigned IntegerBits(uint32_t type) {
    switch (type) {
    case 1: // BOOLEAN travels as one byte
    case 2:
    case 5:
        return 8;
    case 3:
    case 6:
        return 16;
    case 16:
    case 22:
        return 24;
    case 4:
    case 7:
    case 23: // the program's second UNSIGNED32
    case 32:
    case 33:
    case 34:
    case 35:
        return 32;
    case 18:
    case 24:
        return 40;
    case 19:
    case 25:
        return 48;
    case 20:
    case 26:
        return 56;
    case 21:
    case 27:
        return 64;
    default:
        return 0;
    }
}

bool IsSigned(uint32_t type) {
    return (type >= 2 && type <= 4) || type == 16 || (type >= 18 && type <= 21);
}

std::string Trimmed(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

/// Reads the whole text as one integer of the type ("%i" syntax: decimal, 0x hex, leading-0
/// octal, optional sign) into its bit pattern; false when it is no such number or lies
/// outside the type (hex and octal may give the full unsigned pattern of a signed type).
bool ReadPattern(uint32_t type, const std::string& text, uint64_t& pattern) {
    const unsigned bits = IntegerBits(type);
    if (bits == 0)
        return false;
    const std::string t = Trimmed(text);
    size_t pos = 0;
    bool negative = false;
    if (pos < t.size() && (t[pos] == '-' || t[pos] == '+'))
        negative = t[pos++] == '-';
    int radix = 10;
    if (t.size() - pos > 2 && t[pos] == '0' && (t[pos + 1] == 'x' || t[pos + 1] == 'X')) {
        radix = 16;
        pos += 2;
    } else if (t.size() - pos > 1 && t[pos] == '0') {
        radix = 8;
        pos += 1;
    }
    if (pos >= t.size())
        return false;
    uint64_t magnitude = 0;
    const char* first = t.data() + pos;
    const char* last = t.data() + t.size();
    const auto [end, error] = std::from_chars(first, last, magnitude, radix);
    if (error != std::errc() || end != last)
        return false;
    const uint64_t mask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    const uint64_t half = uint64_t{1} << (bits - 1);
    if (negative) {
        if (!IsSigned(type) || magnitude > half)
            return false;
        pattern = (~magnitude + 1) & mask;
        return true;
    }
    const bool patternForm = radix != 10 || !IsSigned(type);
    if (magnitude > (patternForm ? mask : half - 1))
        return false;
    pattern = magnitude;
    return true;
}

std::string PatternText(uint32_t type, uint64_t pattern, int base) {
    char buf[40];
    const unsigned bits = IntegerBits(type);
    if (base == kDisplayHex) {
        std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(pattern));
    } else if (IsSigned(type) && bits < 64 && (pattern >> (bits - 1)) != 0) {
        const int64_t value =
            static_cast<int64_t>(pattern) - static_cast<int64_t>(uint64_t{1} << bits);
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    } else if (IsSigned(type)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(pattern));
    } else {
        std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(pattern));
    }
    return buf;
}

/// The shortest of %.6f-like and %.Ng forms that reads back to the same value.
template <class F> std::string RealText(F value) {
    char buf[64];
    for (int digits : {7, 9, 15, 17}) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<F>(std::strtod(buf, nullptr)) == value || std::isnan(value))
            break;
    }
    return buf;
}

// A REAL32 text as on the download path: "0x" and hexadecimal digits are the IEEE bit
// pattern, a decimal must be a finite float.
bool ReadReal(const std::string& text, float& out) {
    return ParseReal32Text(Trimmed(text), out);
}

} // namespace

bool CanShowBase(uint32_t dataType) {
    return IntegerBits(dataType) != 0;
}

std::string FormatValueText(uint32_t dataType, int base, const std::string& text) {
    if (base != kDisplayDecimal && base != kDisplayHex)
        return text;
    if (dataType == Code(DataType::OctetString)) {
        uint8_t bytes[256];
        bool ok = false;
        const size_t n = HexTextToBytes(text.c_str(), bytes, sizeof bytes, ok);
        return ok ? BytesToHexString(bytes, n) : text;
    }
    uint64_t pattern = 0;
    if (!ReadPattern(dataType, text, pattern))
        return text;
    return PatternText(dataType, pattern, base);
}

bool EncodeValueText(uint32_t dataType, const std::string& text, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (const unsigned bits = IntegerBits(dataType); bits != 0) {
        uint64_t pattern = 0;
        if (!ReadPattern(dataType, text, pattern))
            return false;
        for (unsigned i = 0; i < bits / 8; ++i)
            bytes.push_back(static_cast<uint8_t>(pattern >> (8 * i)));
        return true;
    }
    if (dataType == Code(DataType::Real32)) {
        float f = 0;
        if (!ReadReal(text, f))
            return false;
        bytes.resize(sizeof f);
        std::memcpy(bytes.data(), &f, sizeof f);
        return true;
    }
    if (dataType == kReal64) {
        double d = 0;
        if (!ParseReal64Text(text, d))
            return false;
        bytes.resize(sizeof d);
        std::memcpy(bytes.data(), &d, sizeof d);
        return true;
    }
    if (dataType == Code(DataType::OctetString)) {
        uint8_t buffer[256];
        bool ok = false;
        const size_t n = HexTextToBytes(text.c_str(), buffer, sizeof buffer, ok);
        if (!ok)
            return false;
        bytes.assign(buffer, buffer + n);
        return true;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

std::string DecodeValueBytes(uint32_t dataType, const uint8_t* data, size_t length, int base) {
    if (data == nullptr || length == 0)
        return {};
    if (const unsigned bits = IntegerBits(dataType); bits != 0) {
        uint64_t pattern = 0;
        const size_t n = std::min<size_t>(length, bits / 8);
        for (size_t i = 0; i < n; ++i)
            pattern |= static_cast<uint64_t>(data[i]) << (8 * i);
        return PatternText(dataType, pattern, base);
    }
    if (dataType == Code(DataType::Real32) && length == sizeof(float)) {
        float f = 0;
        std::memcpy(&f, data, sizeof f);
        return RealText(f);
    }
    if (dataType == kReal64 && length == sizeof(double)) {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        return RealText(d);
    }
    if (dataType == Code(DataType::OctetString) || dataType == Code(DataType::Real32) ||
        dataType == kReal64)
        return BytesToHexString(data, length);
    const char* p = reinterpret_cast<const char*>(data);
    return std::string(p, strnlen(p, length));
}
