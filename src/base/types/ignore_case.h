#pragma once
// The program's text comparison and the guard that makes it case-insensitive.
//
// Text comparisons of the program (object values, the "$NODEID" search, the EDS
// name cache) go through the functions below. They start case-sensitive; the
// first VIgnoreCase guard switches them to case-insensitive for the rest of the
// run: the guard's destructor does not switch back.

#include <cstddef>
#include <string_view>

/// Scope guard that switches the program's text comparison to case-insensitive.
class VIgnoreCase {
public:
    /// Records the mode in force and switches to case-insensitive comparison.
    VIgnoreCase();
    /// Sets case-insensitive comparison again; never switches back.
    ~VIgnoreCase();
    VIgnoreCase(const VIgnoreCase&) = delete;
    VIgnoreCase& operator=(const VIgnoreCase&) = delete;

    /// The mode that was in force when the guard was made (true = case-insensitive).
    bool WasIgnoringCase() const { return mPrevIgnoreCase; }

private:
    bool mPrevIgnoreCase;
};

/// True once a VIgnoreCase guard has run: comparisons then ignore letter case.
bool gTextIgnoresCase();

/// Compares two texts byte by byte in the current mode (ASCII letters fold when the
/// mode ignores case); negative, 0 or positive like strcmp.
int gCompareText(std::string_view a, std::string_view b);

/// Equality in the current mode.
inline bool gTextEquals(std::string_view a, std::string_view b) {
    return gCompareText(a, b) == 0;
}

/// Position of the first occurrence of `needle` in `haystack` at or after `from` in the
/// current mode, or std::string_view::npos.
size_t gFindText(std::string_view haystack, std::string_view needle, size_t from = 0);

/// Ordering functor in the current mode, for sorted containers of texts.
struct VTextLess {
    bool operator()(std::string_view a, std::string_view b) const { return gCompareText(a, b) < 0; }
};
