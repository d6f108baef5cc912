#include "base/gconfig/comment_lines.h"

#include "base/memini/memini.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace gconfig {

namespace {

std::string LineKey(int n) {
    return "Line" + std::to_string(n);
}

} // namespace

std::string ReadCommentLines(std::string_view section, VMemIniFile& ini) {
    std::string out;
    VSection* s = ini.FindSection(section);
    if (s == nullptr)
        return out;
    // Lines past the last "Line<n>" key would only add line ends that are removed at the
    // end, so a huge count in a damaged file costs nothing.
    int lines = s->GetInt("Lines", 0);
    int last = 0;
    for (VEntry* e : s->Entries()) {
        std::string_view k = e->GetKey();
        if (k.size() < 5 || k.size() > 14 || !MemIniNamesEqual(k.substr(0, 4), "Line"))
            continue;
        // At most ten digits: the number fits 64 bits, and one above the count's range
        // names no line.
        int64_t n = 0;
        bool digits = true;
        for (char c : k.substr(4))
            digits = digits && c >= '0' && c <= '9';
        if (!digits)
            continue;
        for (char c : k.substr(4))
            n = n * 10 + (c - '0');
        if (n > last && n <= INT32_MAX && std::to_string(n) == k.substr(4))
            last = static_cast<int>(n);
    }
    if (lines > last)
        lines = last;
    for (int n = 1; n <= lines; ++n) {
        std::string v = s->GetValueText(LineKey(n));
        if (!v.empty() && v.front() == '"')
            v.erase(0, 1);
        if (!v.empty() && v.back() == '"')
            v.pop_back();
        out += v;
        out += '\n';
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

void WriteCommentLines(std::string_view comment, std::string_view section, VMemIniFile& ini) {
    VSection* s = ini.GetSection(section);
    s->SetString("Lines", "0");
    while (!comment.empty() && comment.back() == '\n')
        comment.remove_suffix(1);
    if (comment.empty())
        return;
    int count = 0;
    size_t start = 0;
    for (;;) {
        size_t nl = comment.find('\n', start);
        std::string_view line =
            comment.substr(start, nl == std::string_view::npos ? nl : nl - start);
        ++count;
        // Every line is quoted, so an empty line stays a key of its own ("") and the
        // count read back matches the lines written.
        s->SetString(LineKey(count), "\"" + std::string(line) + "\"");
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    s->SetInt("Lines", count, true);
}

} // namespace gconfig
