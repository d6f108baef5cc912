#include "linking/netaccess/link_text.h"

#include <cstdio>

std::string FormatNumbers(std::string_view pattern, std::initializer_list<long> numbers) {
    std::string out;
    out.reserve(pattern.size() + 16);
    auto next = numbers.begin();
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Parse "%[-0][w[w]][l|h]conv" without trusting anything else.
        size_t j = i + 1;
        std::string conversion = "%";
        if (j < pattern.size() && (pattern[j] == '-' || pattern[j] == '0'))
            conversion += pattern[j++];
        int digits = 0;
        while (j < pattern.size() && digits < 2 && pattern[j] >= '0' && pattern[j] <= '9') {
            conversion += pattern[j++];
            ++digits;
        }
        if (j < pattern.size() && (pattern[j] == 'l' || pattern[j] == 'h'))
            ++j;
        const char conv = j < pattern.size() ? pattern[j] : '\0';
        const bool isInt =
            conv == 'd' || conv == 'i' || conv == 'u' || conv == 'x' || conv == 'X' || conv == 'o';
        if (!isInt || next == numbers.end()) {
            out += '%';
            ++i;
            continue;
        }
        conversion += 'l';
        conversion += conv;
        char buf[64];
        if (conv == 'd' || conv == 'i')
            std::snprintf(buf, sizeof buf, conversion.c_str(), *next);
        else
            std::snprintf(buf, sizeof buf, conversion.c_str(), static_cast<unsigned long>(*next));
        out += buf;
        ++next;
        i = j + 1;
    }
    return out;
}
