#include "platform/system/sys_profile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sys {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = x - 'A' + 'a';
        if (y >= 'A' && y <= 'Z')
            y = y - 'A' + 'a';
        if (x != y)
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// One physical line of a profile file with its line end kept apart.
struct Line {
    std::string text;
    std::string eol;
};

enum class Kind { Other, Section, Key };

// Classifies a line; `name` receives the section or key name, `value` the value.
Kind Classify(const std::string& text, std::string_view& name, std::string_view& value) {
    std::string_view t = Trim(text);
    if (t.empty() || t[0] == ';' || t[0] == '#')
        return Kind::Other;
    if (t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string_view::npos)
            return Kind::Other;
        name = Trim(t.substr(1, close - 1));
        return Kind::Section;
    }
    size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return Kind::Other;
    name = Trim(t.substr(0, eq));
    value = Trim(t.substr(eq + 1));
    return name.empty() ? Kind::Other : Kind::Key;
}

std::vector<Line> SplitLines(const std::string& bytes) {
    std::vector<Line> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        Line l;
        if (nl == std::string::npos) {
            l.text = bytes.substr(pos);
            pos = bytes.size();
        } else {
            size_t end = nl;
            if (end > pos && bytes[end - 1] == '\r') {
                --end;
                l.eol = "\r\n";
            } else {
                l.eol = "\n";
            }
            l.text = bytes.substr(pos, end - pos);
            pos = nl + 1;
        }
        lines.push_back(std::move(l));
    }
    // A UTF-8 byte-order mark belongs to the file, not to the first name.
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string out;
    for (const auto& l : lines) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

std::string StripBom(const std::string& text) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        return text.substr(3);
    return text;
}

// Line end used for new lines: the file's own, else CR LF as the classic files have.
std::string PreferredEol(const std::vector<Line>& lines) {
    for (const auto& l : lines)
        if (!l.eol.empty())
            return l.eol;
    return "\r\n";
}

// Locates a section: index of its header line and one past its last line.
bool FindSection(const std::vector<Line>& lines, const std::string& section, size_t& head,
                 size_t& end) {
    std::string_view name, value;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text = i == 0 ? StripBom(lines[i].text) : lines[i].text;
        if (Classify(text, name, value) == Kind::Section && EqualNoCase(name, section)) {
            head = i;
            end = i + 1;
            while (end < lines.size()) {
                if (Classify(lines[end].text, name, value) == Kind::Section)
                    break;
                ++end;
            }
            return true;
        }
    }
    return false;
}

bool ReadLines(const fs::path& file, std::vector<Line>& lines) {
    auto bytes = ReadWholeFile(file);
    if (!bytes)
        return false;
    lines = SplitLines(*bytes);
    return true;
}

} // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return out;
}

bool IsFileWritable(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    return (st.st_mode & S_IWUSR) != 0 && ::access(file.c_str(), W_OK) == 0;
}

bool WriteFileAtomically(const fs::path& file, const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what + ": " + std::strerror(errno);
        return false;
    };
    struct stat old {};
    bool existed = ::stat(file.c_str(), &old) == 0;
    if (existed && !IsFileWritable(file)) {
        errno = EACCES;
        return fail("cannot write " + file.string());
    }
    fs::path dir = file.parent_path();
    if (dir.empty())
        dir = ".";
    std::string tmpl = (dir / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail("cannot create a file in " + dir.string());
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            ::unlink(name.data());
            errno = saved;
            return fail("cannot write " + file.string());
        }
        p += w;
        left -= static_cast<size_t>(w);
    }
    if (::fsync(fd) != 0 || ::fchmod(fd, existed ? (old.st_mode & 07777) : 0644) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(name.data());
        errno = saved;
        return fail("cannot write " + file.string());
    }
    if (::close(fd) != 0) {
        int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return fail("cannot write " + file.string());
    }
    if (::rename(name.data(), file.c_str()) != 0) {
        int saved = errno;
        ::unlink(name.data());
        errno = saved;
        return fail("cannot replace " + file.string());
    }
    return true;
}

std::string ProfileGetString(const std::string& section, const std::string& key,
                             const std::string& def, const fs::path& file) {
    std::vector<Line> lines;
    size_t head, end;
    if (!ReadLines(file, lines) || !FindSection(lines, section, head, end))
        return def;
    std::string_view name, value;
    for (size_t i = head + 1; i < end; ++i)
        if (Classify(lines[i].text, name, value) == Kind::Key && EqualNoCase(name, key))
            return std::string(value);
    return def;
}

long ProfileGetInt(const std::string& section, const std::string& key, long def,
                   const fs::path& file) {
    std::string s = ProfileGetString(section, key, std::string(), file);
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    int base = 10;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    unsigned long v = 0;
    size_t digits = 0;
    for (; i < s.size(); ++i, ++digits) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        v = v * base + d;
    }
    if (digits == 0)
        return def;
    return neg ? -static_cast<long>(v) : static_cast<long>(v);
}

bool ProfileWriteString(const std::string& section, const std::string& key,
                        const std::optional<std::string>& value, const fs::path& file) {
    std::vector<Line> lines;
    std::error_code ec;
    if (fs::exists(file, ec) && !ReadLines(file, lines))
        return false;
    std::string eol = PreferredEol(lines);
    size_t head, end;
    if (!FindSection(lines, section, head, end)) {
        if (!value)
            return true;
        if (!lines.empty() && lines.back().eol.empty())
            lines.back().eol = eol;
        if (!lines.empty() && !Trim(lines.back().text).empty())
            lines.push_back({"", eol});
        lines.push_back({"[" + section + "]", eol});
        lines.push_back({key + "=" + *value, eol});
        return WriteFileAtomically(file, JoinLines(lines));
    }
    std::string_view name, val;
    for (size_t i = head + 1; i < end; ++i) {
        if (Classify(lines[i].text, name, val) == Kind::Key && EqualNoCase(name, key)) {
            if (!value)
                lines.erase(lines.begin() + static_cast<long>(i));
            else if (val == *value)
                return true;
            else
                lines[i].text = std::string(name) + "=" + *value;
            return WriteFileAtomically(file, JoinLines(lines));
        }
    }
    if (!value)
        return true;
    // New keys go after the section's last non-blank line.
    size_t at = end;
    while (at > head + 1 && Trim(lines[at - 1].text).empty())
        --at;
    if (at > 0 && lines[at - 1].eol.empty())
        lines[at - 1].eol = eol;
    lines.insert(lines.begin() + static_cast<long>(at), Line{key + "=" + *value, eol});
    return WriteFileAtomically(file, JoinLines(lines));
}

bool ProfileDeleteSection(const std::string& section, const fs::path& file) {
    std::vector<Line> lines;
    if (!ReadLines(file, lines))
        return true;
    size_t head, end;
    if (!FindSection(lines, section, head, end))
        return true;
    lines.erase(lines.begin() + static_cast<long>(head), lines.begin() + static_cast<long>(end));
    return WriteFileAtomically(file, JoinLines(lines));
}

std::vector<std::string> ProfileSectionKeys(const std::string& section, const fs::path& file) {
    std::vector<std::string> keys;
    std::vector<Line> lines;
    size_t head, end;
    if (!ReadLines(file, lines) || !FindSection(lines, section, head, end))
        return keys;
    std::string_view name, value;
    for (size_t i = head + 1; i < end; ++i)
        if (Classify(lines[i].text, name, value) == Kind::Key)
            keys.emplace_back(name);
    return keys;
}

std::vector<std::string> ProfileSectionNames(const fs::path& file) {
    std::vector<std::string> names;
    std::vector<Line> lines;
    if (!ReadLines(file, lines))
        return names;
    std::string_view name, value;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text = i == 0 ? StripBom(lines[i].text) : lines[i].text;
        if (Classify(text, name, value) == Kind::Section)
            names.emplace_back(name);
    }
    return names;
}

} // namespace sys
