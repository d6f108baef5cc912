#include "base/filenames/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <string>
#include <vector>

namespace {

bool Exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::string CurrentDir() {
    std::vector<char> buf(4096);
    for (;;) {
        if (::getcwd(buf.data(), buf.size()))
            return std::string(buf.data());
        if (errno != ERANGE || buf.size() > (1u << 20))
            return "/";
        buf.resize(buf.size() * 2);
    }
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Entry of `dir` whose name equals `name` without regard to case; "" when none.
std::string MatchInDirectory(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
    if (!d)
        return {};
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        if (n == "." || n == "..")
            continue;
        if (EqualNoCase(n, name) && (best.empty() || n < best))
            best = std::string(n);
    }
    ::closedir(d);
    return best;
}

} // namespace

std::string gSlashPath(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

bool gHasDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}

std::string_view gStripDrive(std::string_view name) {
    return gHasDrive(name) ? name.substr(2) : name;
}

bool gIsAbsoluteName(std::string_view name) {
    name = gStripDrive(name);
    return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

std::string gAbsolutePath(std::string_view name, std::string_view base) {
    if (name.empty())
        return {};
    bool driveRelative = gHasDrive(name) && !gIsAbsoluteName(name);
    std::string rel = gSlashPath(gStripDrive(name));
    std::string full;
    if (!rel.empty() && rel[0] == '/')
        full = rel;
    else if (driveRelative)
        full = "/" + rel; // "C:x" names a place on another system's drive: take it from root
    else
        full = (base.empty() ? CurrentDir() : gSlashPath(base)) + "/" + rel;

    // Fold "." and ".." and repeated separators.
    std::vector<std::string_view> parts;
    std::string_view v(full);
    size_t i = 0;
    while (i <= v.size()) {
        size_t j = v.find('/', i);
        if (j == std::string_view::npos)
            j = v.size();
        std::string_view c = v.substr(i, j - i);
        if (c.empty() || c == ".") {
        } else if (c == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(c);
        }
        i = j + 1;
    }
    std::string out;
    for (auto c : parts) {
        out += '/';
        out += c;
    }
    if (out.empty())
        out.push_back('/');
    // Keep a trailing separator of a directory name.
    if (out.size() > 1 && !rel.empty() && rel.back() == '/')
        out += '/';
    return out;
}

std::string gFindOnDisk(const std::string& absolutePath) {
    if (absolutePath.empty() || absolutePath[0] != '/' || Exists(absolutePath))
        return absolutePath;
    std::string out;
    size_t i = 1;
    bool lost = false; // a component could not be found: the rest stays as written
    while (i <= absolutePath.size()) {
        size_t j = absolutePath.find('/', i);
        if (j == std::string::npos)
            j = absolutePath.size();
        std::string comp = absolutePath.substr(i, j - i);
        if (!comp.empty()) {
            std::string next = out + "/" + comp;
            if (!lost && !Exists(next)) {
                std::string m = MatchInDirectory(out, comp);
                if (!m.empty())
                    next = out + "/" + m;
                else
                    lost = true;
            }
            out = std::move(next);
        }
        i = j + 1;
    }
    if (!absolutePath.empty() && absolutePath.back() == '/' && out.size() > 0)
        out += '/';
    return out.empty() ? "/" : out;
}

std::string gResolveFileName(std::string_view name, std::string_view base) {
    return gFindOnDisk(gAbsolutePath(name, base));
}
