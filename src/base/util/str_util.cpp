#include "base/util/str_util.h"

#include <cstring>

char* StrCopyN(char* destination, const char* source, size_t size) {
    if (!destination)
        return nullptr;
    if (size == 0)
        return destination;
    size_t n = 0;
    if (source)
        while (n + 1 < size && source[n] != '\0') {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = '\0';
    return destination;
}

char* StrCatN(char* destination, const char* source, size_t size) {
    if (!destination)
        return nullptr;
    if (size == 0)
        return destination;
    // Walk over the existing text, never beyond the buffer.
    size_t used = 0;
    while (used + 1 < size && destination[used] != '\0')
        ++used;
    if (destination[used] != '\0') {
        destination[used] = '\0'; // not terminated within the buffer: cut
        return destination + used;
    }
    if (!source)
        return destination + used;
    // The whole text keeps at most size-2 characters.
    size_t left = size - 1 - used;
    char* p = destination + used;
    while (*source != '\0' && left > 1) {
        --left;
        *p++ = *source++;
    }
    *p = '\0';
    return p;
}

int StrCompare(const char* a, const char* b) {
    return std::strcoll(a ? a : "", b ? b : "");
}

void RemoveWhitespace(std::string_view source, std::string& destination) {
    destination.clear();
    destination.reserve(source.size());
    for (char c : source)
        if (!IsWhiteSpace(c))
            destination.push_back(c);
}

char* TrimAndUnquote(char* text) {
    if (!text)
        return nullptr;
    char* p = text;
    while (IsWhiteSpace(*p))
        ++p;
    char quote = '\0';
    if (*p == '"' || *p == '\'') {
        quote = *p;
        ++p;
    }
    size_t len = std::strlen(p);
    while (len > 1 && IsWhiteSpace(p[len - 1]))
        p[--len] = '\0';
    if (quote != '\0' && len > 0 && p[len - 1] == quote)
        p[--len] = '\0';
    return p;
}

std::string TrimAndUnquote(std::string_view text) {
    std::string buf(text);
    // Characters after an embedded terminator are not part of the text.
    return std::string(TrimAndUnquote(buf.data()));
}

bool IsNumberInRange(bool hexadecimal, std::string_view text, int32_t low, int32_t high) {
    if (text.empty())
        return true;
    size_t i = 0, n = text.size();
    while (i < n && IsWhiteSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const unsigned base = hexadecimal ? 16 : 10;
    if (hexadecimal && i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; i < n; ++i, ++digits) {
        char c = text[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (hexadecimal && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (hexadecimal && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + d;
        if (value > 0xFFFFFFFFull)
            return false; // does not fit into 32 bits
    }
    if (digits == 0)
        return false;
    while (i < n && IsWhiteSpace(text[i]))
        ++i;
    if (i != n)
        return false; // a second item follows the number
    uint32_t bits = static_cast<uint32_t>(negative ? (0 - value) : value);
    int32_t v = static_cast<int32_t>(bits);
    if (low == high)
        return true;
    return low <= v && v <= high;
}
