#include "base/lang/restext.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

std::map<int, std::string>& Texts() {
    static std::map<int, std::string> s;
    return s;
}

bool sLoaded = false;

/// Decodes the C-style escapes of a string-table text.
std::string Unescape(const std::string& in) {
    std::string out;
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        char n = in[++i];
        switch (n) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 's':
            out += ' ';
            break;
        default:
            out += '\\';
            out += n;
            break;
        }
    }
    return out;
}

/// Where the text of a line starts when a name "[kName]" stands at `pos` (with the blanks
/// after it, of which one is the separator); `pos` itself otherwise.
size_t AfterName(const std::string& line, size_t pos) {
    if (line.compare(pos, 2, "[k") != 0 || pos + 2 >= line.size() ||
        !std::isupper(static_cast<unsigned char>(line[pos + 2])))
        return pos;
    size_t end = pos + 3;
    while (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end])))
        ++end;
    if (end >= line.size() || line[end] != ']')
        return pos;
    ++end;
    if (end == line.size())
        return end;
    if (line[end] != ' ' && line[end] != '\t')
        return pos;
    return end + 1;
}

} // namespace

bool ParseStringTable(const std::string& data, std::map<int, std::string>& table) {
    size_t pos = 0;
    while (pos < data.size()) {
        size_t end = data.find('\n', pos);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        char* stop = nullptr;
        long id = std::strtol(line.c_str() + first, &stop, 10);
        if (stop == line.c_str() + first)
            return false;
        size_t textStart = stop - line.c_str();
        if (textStart < line.size() && (line[textStart] == ' ' || line[textStart] == '\t'))
            ++textStart;
        textStart = AfterName(line, textStart);
        table[static_cast<int>(id)] = Unescape(line.substr(textStart));
    }
    return true;
}

void SetResourceTexts(std::map<int, std::string> table) {
    Texts() = std::move(table);
    sLoaded = true;
}

void ClearResourceTexts() {
    Texts().clear();
    sLoaded = false;
}

bool ResourceTextsLoaded() {
    return sLoaded;
}

bool FindResourceText(int id, std::string& text) {
    auto it = Texts().find(id);
    if (it == Texts().end())
        return false;
    text = it->second;
    return true;
}
