// Object-code and access-type names, object address texts.

#include "model/objtexts/object_names.h"

#include "base/typetables/typetables.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::array<const char*, 6> kAccessNames = {
    "ReadWrite", "WriteOnly", "ReadOnly", "Const", "RW Process input", "RW Process output"};

// Reads one hexadecimal number of at most `maxDigits` significant digits from `text` at
// `pos` (blanks before and after skipped). False when there is no digit; `tooLarge` when
// the number exceeds `limit`.
bool ReadHex(std::string_view text, size_t& pos, uint32_t limit, uint32_t& value, bool& tooLarge) {
    while (pos < text.size() && std::isblank(static_cast<unsigned char>(text[pos])))
        ++pos;
    size_t start = pos;
    uint64_t v = 0;
    while (pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
        v = v * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull + 1; // stays too large, never wraps
        ++pos;
    }
    if (pos == start)
        return false;
    while (pos < text.size() && std::isblank(static_cast<unsigned char>(text[pos])))
        ++pos;
    tooLarge = tooLarge || v > limit;
    value = static_cast<uint32_t>(v > limit ? limit : v);
    return true;
}

} // namespace

std::string GetObjectCodeName(int32_t code) {
    return GetVarObjectCodeName(code);
}

int32_t GetObjectCodeFromName(std::string_view name) {
    return GetVarObjectCode(std::string(name).c_str());
}

std::string GetAccessTypeName(int32_t accessType) {
    if (accessType < 0 || accessType >= static_cast<int32_t>(kAccessNames.size()))
        return {};
    return kAccessNames[static_cast<size_t>(accessType)];
}

int32_t GetAccessTypeFromName(std::string_view name) {
    for (size_t i = 0; i < kAccessNames.size(); ++i)
        if (name == kAccessNames[i])
            return static_cast<int32_t>(i);
    return 0;
}

std::string ObjectAddressToText(const VIndexSubIndex& address) {
    char buf[32];
    if (address.HasSubIndex())
        std::snprintf(buf, sizeof buf, "%x,%x", unsigned(address.GetIndex()),
                      unsigned(address.GetSubIndex()));
    else
        std::snprintf(buf, sizeof buf, "%x", unsigned(address.GetIndex()));
    return buf;
}

VAddressText ObjectAddressFromText(std::string_view text, VIndexSubIndex& address) {
    size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos == text.size()) {
        address.Clear();
        return VAddressText::Empty;
    }
    bool tooLarge = false;
    uint32_t index = 0, sub = 0;
    if (!ReadHex(text, pos, 0xFFFF, index, tooLarge))
        return VAddressText::Malformed;
    bool hasSub = false;
    if (pos < text.size() && text[pos] == ',') {
        ++pos;
        if (!ReadHex(text, pos, 0xFF, sub, tooLarge))
            return VAddressText::Malformed;
        hasSub = true;
    }
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    if (pos != text.size())
        return VAddressText::Malformed;
    if (tooLarge || index == 0)
        return VAddressText::OutOfRange;
    address.Set(static_cast<uint16_t>(index), static_cast<uint8_t>(sub), hasSub);
    return VAddressText::Ok;
}
