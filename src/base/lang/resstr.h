#pragma once
// Texts by resource number from the language resource archive.

#include <ostream>

/// Longest text a VResStr holds (longer ones are cut).
constexpr int kResStrMaxText = 255;

/// One text loaded by number. A number the archive lacks gives "" (never
/// undefined bytes); texts longer than kResStrMaxText are cut.
class VResStr {
public:
    /// Loads text `id`; with `exactSize` the buffer is just large enough.
    explicit VResStr(int id, bool exactSize = false);
    ~VResStr();
    VResStr(const VResStr&) = delete;
    VResStr& operator=(const VResStr&) = delete;

    /// The text (zero-terminated, owned by the object).
    const char* GetText() const { return mText; }
    operator const char*() const { return mText; }

private:
    char* mText;
};

std::ostream& operator<<(std::ostream& out, const VResStr& text);
