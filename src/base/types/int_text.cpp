#include "base/types/int_text.h"

namespace {

// Digit value for base checks: any non-digit compares as too large for every base.
int DigitValue(char c) {
    int d = HexDigitValue(c);
    return d < 0 ? 99 : d;
}

} // namespace

int64_t VIntText::Signed() const {
    // Two's complement wrap of the magnitude, done in unsigned arithmetic.
    uint64_t v = mNegative ? (~mMagnitude + 1u) : mMagnitude;
    return static_cast<int64_t>(v);
}

bool VIntText::InRange(int64_t lo, int64_t hi) const {
    if (!mFound || mOverflow)
        return false;
    if (mNegative) {
        // -magnitude >= lo  <=>  magnitude <= -lo (lo <= 0 here)
        if (mMagnitude == 0)
            return lo <= 0 && 0 <= hi;
        if (lo >= 0)
            return false;
        uint64_t maxMag = static_cast<uint64_t>(-(lo + 1)) + 1u;
        if (mMagnitude > maxMag)
            return false;
        return Signed() <= hi;
    }
    if (hi < 0)
        return false;
    if (mMagnitude > static_cast<uint64_t>(hi))
        return false;
    return static_cast<int64_t>(mMagnitude) >= lo;
}

bool VIntText::Fits32() const {
    return InRange(-2147483648LL, 4294967295LL);
}

VIntText ReadIntPrefix(std::string_view text) {
    VIntText r;
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        r.mNegative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '0') {
        if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
            DigitValue(text[i + 2]) < 16) {
            base = 16;
            i += 2;
        } else {
            base = 8;
        }
    }
    size_t start = i;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i]);
        if (d >= static_cast<int>(base))
            break;
        if (value > (UINT64_MAX - static_cast<uint64_t>(d)) / base)
            r.mOverflow = true;
        value = value * base + static_cast<uint64_t>(d);
    }
    if (i == start)
        return VIntText{};
    r.mFound = true;
    r.mMagnitude = r.mOverflow ? UINT64_MAX : value;
    r.mEnd = i;
    return r;
}
