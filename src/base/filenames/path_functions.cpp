#include "base/filenames/path_functions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "base/filenames/file_lookup.h"
#include "base/filenames/file_name.h"

namespace {

// Up to this many levels a relative name uses "../" steps; above it stays absolute.
constexpr int kMaxLevelsUp = 4;

bool StatPath(const std::string& p, struct stat& st) {
    return !p.empty() && ::stat(p.c_str(), &st) == 0;
}

std::string DropTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

std::vector<std::string_view> Components(std::string_view p) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string_view::npos)
            j = p.size();
        if (j > i)
            out.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

} // namespace

VPathParts SplitPath(std::string_view name) {
    std::string s = gSlashPath(gStripDrive(name));
    VPathParts parts;
    size_t slash = s.rfind('/');
    if (slash == std::string::npos) {
        parts.file = s;
    } else {
        parts.dir = s.substr(0, slash + 1);
        parts.file = s.substr(slash + 1);
    }
    if (parts.file == "." || parts.file == "..") {
        parts.dir += parts.file + "/";
        parts.file.clear();
    }
    return parts;
}

std::optional<std::string> ResolveDirectory(std::string_view dir) {
    std::string abs = gResolveFileName(dir.empty() ? std::string_view(".") : dir);
    char buf[PATH_MAX];
    if (!::realpath(abs.c_str(), buf))
        return std::nullopt;
    struct stat st {};
    if (!StatPath(buf, st) || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::string(buf);
}

bool ChangeDriveAndDirectory(std::string_view path) {
    if (path.empty())
        return true;
    std::string_view rest = gStripDrive(path);
    if (rest.empty())
        return true; // a bare drive
    bool endsWithSeparator = rest.back() == '/' || rest.back() == '\\';
    std::string p = DropTrailingSlash(gSlashPath(rest));
    std::string target = gResolveFileName(p);
    struct stat st {};
    if (StatPath(target, st) && !S_ISDIR(st.st_mode) && !endsWithSeparator) {
        size_t slash = target.rfind('/');
        target = slash == 0 ? "/" : target.substr(0, slash);
    }
    return ::chdir(target.c_str()) == 0;
}

std::string GetCurrentDir() {
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size()))
        return std::string(buf.data());
    return "/";
}

bool IsValidPathText(std::string_view text) {
    if (text.size() > kMaxPathChars)
        return false;
    for (char c : text) {
        if (c == '\0')
            return true; // the text ends here
        if (static_cast<unsigned char>(c) < 32)
            return false;
    }
    return true;
}

bool IsDirectory(std::string_view path) {
    if (path.empty())
        return true;
    if (!IsValidPathText(path))
        return false;
    std::string p = DropTrailingSlash(gSlashPath(gStripDrive(path)));
    if (p.empty())
        return true; // a bare drive
    struct stat st {};
    return StatPath(gResolveFileName(p), st) && S_ISDIR(st.st_mode);
}

std::string MakeRelative(std::string_view path, bool withFilePart) {
    VPathParts parts = SplitPath(path);
    std::string out;
    if (!parts.dir.empty()) {
        std::optional<std::string> resolved = ResolveDirectory(parts.dir);
        std::string cur = GetCurrentDir();
        if (!resolved) {
            out.clear(); // a directory that does not exist gives no directory part
        } else if (*resolved == cur) {
            out.clear();
        } else {
            auto a = Components(*resolved), b = Components(cur);
            size_t common = 0;
            while (common < a.size() && common < b.size() && a[common] == b[common])
                ++common;
            size_t up = b.size() - common;
            std::string rel;
            for (size_t i = 0; i < up; ++i)
                rel += "../";
            for (size_t i = common; i < a.size(); ++i) {
                rel += a[i];
                rel += '/';
            }
            if (up <= static_cast<size_t>(kMaxLevelsUp) && rel.size() < kMaxPathChars)
                out = rel;
            else
                out = *resolved == "/" ? "/" : *resolved + "/";
        }
    }
    if (withFilePart) {
        std::string file = parts.file;
        // The file's spelling on disk when it differs in case.
        if (!file.empty()) {
            std::string dirOnDisk = ResolveDirectory(parts.dir).value_or("");
            if (!dirOnDisk.empty()) {
                std::string found = gFindOnDisk(dirOnDisk + "/" + file);
                file = found.substr(found.rfind('/') + 1);
            }
        }
        out += file;
    }
    return out;
}

std::optional<std::string> SetFileExtension(std::string_view path, std::string_view extension,
                                            bool force) {
    VPathParts parts = SplitPath(path);
    if (parts.file.empty())
        return std::nullopt;
    std::string p(path);
    size_t fileStart = p.size() - parts.file.size();
    size_t dot = parts.file.rfind('.');
    bool hasExt = dot != std::string::npos && dot > 0;
    if (hasExt && !force)
        return p;
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    if (hasExt)
        p.resize(fileStart + dot);
    p += '.';
    p += extension;
    return p;
}

bool CreateDirectoryPath(std::string_view path) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string_view rest = gStripDrive(path);
    if (rest.empty())
        return true;
    std::string p = DropTrailingSlash(gSlashPath(rest));
    std::string target = gAbsolutePath(p);
    // Create each directory above the last one, passing over those that exist.
    for (size_t i = 1; i < target.size(); ++i) {
        if (target[i] != '/')
            continue;
        std::string part = gFindOnDisk(target.substr(0, i));
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST && errno != EACCES)
            return false;
    }
    std::string dirs = target.substr(0, target.rfind('/'));
    std::string last = target.substr(target.rfind('/') + 1);
    std::string full = (dirs.empty() ? std::string() : gFindOnDisk(dirs)) + "/" + last;
    return ::mkdir(full.c_str(), 0777) == 0;
}

bool SetDirectoryFromName(std::string& directory, std::string_view name) {
    VFileName f(name);
    if (f.IsValid()) {
        directory = f.GetFullPath();
        return ChangeDriveAndDirectory(directory);
    }
    ChangeDriveAndDirectory(directory);
    return false;
}

char* CopyPath(const char* source, char* destination, size_t maximum) {
    if (!destination)
        return nullptr;
    size_t n = 0;
    if (source)
        while (n < maximum && source[n] != '\0') {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = '\0';
    return destination;
}

void AssignPath(const char* text, std::string& out) {
    out = text ? text : "";
}
