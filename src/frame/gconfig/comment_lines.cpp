#include "frame/gconfig/comment_lines.h"

#include "model/memini/memini.h"

#include <string>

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
    int lines = s->GetInt("Lines", 0);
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
        // An empty line gets an empty value, which is not written to the file.
        s->SetString(LineKey(count),
                     line.empty() ? std::string() : "\"" + std::string(line) + "\"");
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    s->SetInt("Lines", count, true);
}

} // namespace gconfig
