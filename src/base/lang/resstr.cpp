#include "base/lang/resstr.h"

#include "base/lang/restext.h"

#include <cstring>
#include <string>

namespace {

/// Size of a full load buffer: the longest text and its terminator.
constexpr size_t kLoadBufferSize = kResStrMaxText + 1;

/// Copies text `id` into `buffer` (at most kResStrMaxText bytes, cut at a whole
/// UTF-8 character); "" when the archive lacks it.
void LoadInto(int id, char* buffer) {
    std::string text;
    if (!FindResourceText(id, text))
        text.clear();
    size_t n = std::min(text.size(), static_cast<size_t>(kResStrMaxText));
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

char sSharedBuffer[kLoadBufferSize];

} // namespace

VResStr::VResStr(int id, bool exactSize) {
    if (exactSize) {
        LoadInto(id, sSharedBuffer);
        size_t len = std::strlen(sSharedBuffer);
        mText = new char[len + 1];
        std::memcpy(mText, sSharedBuffer, len + 1);
    } else {
        mText = new char[kLoadBufferSize];
        LoadInto(id, mText);
    }
}

VResStr::~VResStr() {
    delete[] mText;
}

std::ostream& operator<<(std::ostream& out, const VResStr& text) {
    return out << text.GetText();
}
