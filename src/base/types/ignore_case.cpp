#include "base/types/ignore_case.h"

namespace {

bool gIgnoreCaseMode = false;

inline unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline bool SameChar(char a, char b, bool ignoreCase) {
    if (!ignoreCase)
        return a == b;
    return Fold(static_cast<unsigned char>(a)) == Fold(static_cast<unsigned char>(b));
}

} // namespace

VIgnoreCase::VIgnoreCase() : mPrevIgnoreCase(gIgnoreCaseMode) {
    gIgnoreCaseMode = true;
}

VIgnoreCase::~VIgnoreCase() {
    gIgnoreCaseMode = true;
}

bool gTextIgnoresCase() {
    return gIgnoreCaseMode;
}

int gCompareText(std::string_view a, std::string_view b) {
    const bool ic = gIgnoreCaseMode;
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ic) {
            ca = Fold(ca);
            cb = Fold(cb);
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

size_t gFindText(std::string_view haystack, std::string_view needle, size_t from) {
    const bool ic = gIgnoreCaseMode;
    if (needle.size() > haystack.size())
        return std::string_view::npos;
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && SameChar(haystack[i + k], needle[k], ic))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string_view::npos;
}
