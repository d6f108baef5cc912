// Conversions of object value texts.

#include "model/channel/value_text.h"

#include "base/expr/value_expression.h"
#include "base/types/ignore_case.h"
#include "base/types/node_id.h"
#include "base/types/int_text.h"
#include "base/util/hex.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::string_view kNodeIdToken = "$NODEID";
constexpr double kTwoPow32 = 4294967296.0;

bool OnlySpaceFrom(std::string_view text, size_t pos) {
    for (size_t i = pos; i < text.size(); ++i)
        if (!IsCSpace(text[i]))
            return false;
    return true;
}

} // namespace

int32_t ParseIntStrict(std::string_view text, bool& ok) {
    const VIntText r = ReadIntPrefix(text);
    if (!r.mFound) {
        ok = false;
        return 0;
    }
    ok = !r.mOverflow && r.Fits32() && OnlySpaceFrom(text, r.mEnd);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(r.Signed())));
}

size_t HexTextToBytes(const char* text, uint8_t* buffer, size_t capacity, bool& ok) {
    ok = false;
    if (text == nullptr || buffer == nullptr || capacity == 0)
        return 0;
    size_t n = 0;
    int high = -1; // first digit of a pair, -1 when none is pending
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ')
            continue;
        const int d = HexDigitValue(*p);
        if (d < 0)
            return n;
        if (high < 0) {
            if (n >= capacity - 1)
                return n; // more follows than fits
            high = d;
            continue;
        }
        buffer[n++] = static_cast<uint8_t>(high << 4 | d);
        high = -1;
    }
    ok = high < 0; // a lone last digit is an error
    return n;
}

size_t BytesToHexText(const uint8_t* bytes, size_t length, char* buffer, size_t capacity) {
    // Room for the terminator as well, so the text is always terminated.
    if (buffer == nullptr || capacity < 2 * length + 1 || (bytes == nullptr && length > 0))
        return 0;
    const std::string text = BytesToHexString(bytes, length);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return text.size();
}

std::string BytesToHexString(const uint8_t* bytes, size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    if (bytes == nullptr)
        return s;
    s.reserve(2 * length);
    for (size_t i = 0; i < length; ++i) {
        s += kDigits[bytes[i] >> 4];
        s += kDigits[bytes[i] & 0xF];
    }
    return s;
}

bool EvalNodeIdExpression(std::string& text, uint16_t nodeId) {
    if (text.empty() || !VNodeId(nodeId).IsValid())
        return false;
    {
        VIgnoreCase ignoreCase;
        if (gFindText(text, kNodeIdToken) == std::string_view::npos)
            return false;
    }
    double value = 0;
    SetExpressionNodeId(nodeId);
    if (EvaluateExpression(text, value) != kExprOk || !std::isfinite(value))
        return false;
    const bool sawHex = GetExpressionHexFlag();

    // Truncate toward zero, then take the value modulo 2^32: sums beyond 31 bits
    // (a COB-ID with its top bits, for instance) keep their bit pattern.
    const double t = std::trunc(value);
    double m = std::fmod(t, kTwoPow32);
    if (m < 0)
        m += kTwoPow32;
    const uint32_t bits = static_cast<uint32_t>(m);
    if (sawHex)
        text = HexPrefixed(bits);
    else if (t >= -2147483648.0 && t <= 2147483647.0)
        text = std::to_string(static_cast<int32_t>(t));
    else
        text = std::to_string(bits);
    return true;
}
