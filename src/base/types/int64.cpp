#include "base/types/int64.h"

#include "base/types/int_text.h"

#include <cinttypes>
#include <cstdio>

bool VInt64::ParseText(std::string_view text) {
    VIntText n = ReadIntPrefix(text);
    mValue = 0;
    if (!n.mFound)
        return false;
    if (n.mOverflow)
        return false;
    // Negative decimal numbers must fit into the signed range; positive ones may use all
    // 64 bits (the stored pattern is what devices see).
    if (n.mNegative && n.mMagnitude > (static_cast<uint64_t>(INT64_MAX) + 1u))
        return false;
    mValue = n.Signed();
    for (size_t i = n.mEnd; i < text.size(); ++i)
        if (!IsCSpace(text[i]))
            return false;
    return true;
}

std::string VInt64::Format(bool decimal) const {
    char buf[32];
    if (decimal)
        std::snprintf(buf, sizeof buf, "%" PRId64, mValue);
    else
        std::snprintf(buf, sizeof buf, "0x%" PRIx64, static_cast<uint64_t>(mValue));
    return buf;
}

void VInt64::SetFromBuffer(const uint8_t* bytes, int bitLength) {
    mValue = 0;
    if (bytes == nullptr || bitLength < 0)
        return;
    int n = bitLength / 8;
    if (n > 8)
        n = 8;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    mValue = static_cast<int64_t>(v);
}

void VInt64::CopyToBuffer(uint8_t* buffer, int bitLength) const {
    if (buffer == nullptr || bitLength < 0)
        return;
    int n = bitLength / 8;
    if (n > 8)
        n = 8;
    uint64_t v = static_cast<uint64_t>(mValue);
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::array<uint8_t, 8> VInt64::GetBytes() const {
    std::array<uint8_t, 8> b{};
    CopyToBuffer(b.data(), 64);
    return b;
}
