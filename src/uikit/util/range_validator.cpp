#include "uikit/util/range_validator.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"

#include <charconv>
#include <cstdio>

VRangeValidator::VRangeValidator(int32_t low, int32_t high)
    : VFilterValidator(RangeFilter()), mLow(low), mHigh(high) {}

const VCharFilter& VRangeValidator::RangeFilter() {
    static const VCharFilter sFilter("0-9+-");
    return sFilter;
}

bool VRangeValidator::IsValid(const std::string& text) const {
    if (text.empty())
        return true;
    if (!Filter().AcceptsAll(text))
        return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+')
        ++first;
    long long value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last && value >= mLow && value <= mHigh;
}

void VRangeValidator::Error() {
    char text[kResStrMaxText + 64];
    std::snprintf(text, sizeof text, VResStr(kResRangeError).GetText(), static_cast<long>(mLow),
                  static_cast<long>(mHigh));
    gMessageBoxOk(0, text);
}
