#include "toolkit/util/validators.h"

#include "base/util/str_util.h"
#include "base/types/int_text.h"

VCharFilter::VCharFilter(std::string_view chars) {
    for (size_t i = 0; i < chars.size(); ++i) {
        unsigned char a = static_cast<unsigned char>(chars[i]);
        if (i + 2 < chars.size() && chars[i + 1] == '-') {
            unsigned char b = static_cast<unsigned char>(chars[i + 2]);
            for (unsigned c = a; c <= b; ++c)
                mSet.set(c);
            i += 2;
        } else {
            mSet.set(a);
        }
    }
}

bool VCharFilter::AcceptsAll(std::string_view text) const {
    for (char c : text)
        if (!Accepts(c))
            return false;
    return true;
}

VHexDecRule::VHexDecRule(const bool* hexMode, int32_t low, int32_t high, wxWindow* errorWindow,
                         int command)
    : mHexMode(hexMode), mErrorWindow(errorWindow), mCommand(command), mLow(low), mHigh(high) {}

const VCharFilter& VHexDecRule::Filter() {
    static const VCharFilter filter("0-9a-fA-F");
    return filter;
}

bool VHexDecRule::IsValid(std::string_view text) const {
    return Filter().AcceptsAll(text) && IsNumberInRange(IsHex(), text, mLow, mHigh);
}

bool VHexDecRule::IsValidInput(std::string_view text, bool) const {
    if (!Filter().AcceptsAll(text))
        return false;
    if (!IsHex())
        for (char c : text)
            if (c < '0' || c > '9')
                return false;
    return true;
}

VValidatorError VHexDecRule::Error() const {
    VValidatorError e;
    e.mBeep = true;
    if (mErrorWindow && mCommand != 0) {
        e.mWindow = mErrorWindow;
        e.mCommand = mCommand;
    }
    return e;
}

const VCharFilter& VNodeRangeRule::Filter() {
    static const VCharFilter filter("0-9a-fA-FxX");
    return filter;
}

bool VNodeRangeRule::IsValid(std::string_view text) const {
    if (text.empty())
        return true;
    if (!Filter().AcceptsAll(text))
        return false;
    VIntText r = ReadIntPrefix(text);
    if (!r.mFound || r.mOverflow)
        return false;
    return static_cast<uint32_t>(static_cast<uint64_t>(r.Signed())) < kNodeIdLimit;
}

bool VNodeRangeRule::IsValidInput(std::string_view text, bool) const {
    return Filter().AcceptsAll(text);
}

VValidatorError VNodeRangeRule::Error() const {
    VValidatorError e;
    e.mMessageId = kResNodeRangeError;
    return e;
}
