#include "base/filenames/file_name.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

#include "base/filenames/file_lookup.h"
#include "base/filenames/path_functions.h"
#include "base/filenames/save_path.h"

namespace {

constexpr char kHeader[] = "<VFileName";
constexpr char kQuoted[] = "Q>";
constexpr int kWrittenVersion = 3;
// Longest token of the text form; a longer one fails the stream.
constexpr size_t kMaxToken = 10240;

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsBlankChar(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string ReadToken(std::istream& in) {
    std::string tok;
    int c;
    while ((c = in.peek()) != EOF && IsBlankChar(c))
        in.get();
    while ((c = in.peek()) != EOF && !IsBlankChar(c)) {
        if (tok.size() + 1 >= kMaxToken) {
            in.setstate(std::ios::failbit);
            return tok;
        }
        tok.push_back(static_cast<char>(in.get()));
    }
    if (tok.empty() && c == EOF)
        in.setstate(std::ios::failbit);
    return tok;
}

void SkipBlanks(std::istream& in) {
    int c;
    while ((c = in.peek()) != EOF && (c == ' ' || c == '\t'))
        in.get();
}

std::string ReadUnquotedName(std::istream& in) {
    std::string tok = ReadToken(in);
    if (!in)
        return {};
    if (!tok.empty() && tok[0] == '~')
        tok.erase(0, 1);
    return tok;
}

std::string ReadName(std::istream& in, bool quoted) {
    if (!in)
        return {};
    if (!quoted)
        return ReadUnquotedName(in);
    int c;
    while ((c = in.peek()) != EOF && IsBlankChar(c))
        in.get();
    if (c != '"')
        return ReadUnquotedName(in);
    in.get();
    std::string name;
    while ((c = in.get()) != EOF && c != '"') {
        if (name.size() >= kMaxToken) {
            in.setstate(std::ios::failbit);
            return {};
        }
        name.push_back(static_cast<char>(c));
    }
    if (c == EOF) {
        in.clear(in.rdstate() & ~std::ios::eofbit);
        return {}; // no closing quote: the name is not read
    }
    return name;
}

std::string Trim(std::string s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlankChar(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsBlankChar(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

} // namespace

// ---------------------------------------------------------------------------
// VFileName

std::string VFileName::GetFullPath() {
    VPathParts parts = SplitPath(mName);
    std::string dir;
    if (!parts.dir.empty())
        dir = ResolveDirectory(parts.dir).value_or(std::string());
    if (dir.empty())
        dir = GetCurrentDir(); // a directory that does not exist: the current one
    if (dir.back() != '/')
        dir += '/';
    if (parts.file.empty())
        return dir;
    return gFindOnDisk(dir + parts.file);
}

std::string VFileName::GetRelativePath() {
    if (mName.empty())
        return {};
    if (IsDirectory(mName)) {
        std::string n = gSlashPath(gStripDrive(mName));
        if (n.empty())
            return {};
        if (n.back() != '/')
            n += '/';
        return MakeRelative(n, true);
    }
    return MakeRelative(mName, true);
}

void VFileName::SetName(std::string_view name) {
    mName.assign(name.substr(0, std::min(name.size(), kMaxPathChars)));
    mSet = !mName.empty();
}

bool VFileName::MakeFullIfInvalid() {
    if (IsValid())
        return true;
    SetName(GetFullPath());
    return false;
}

void VFileName::Write(std::ostream& out) {
    out << kHeader << " V" << kWrittenVersion << " " << kQuoted << " " << (mSet ? 1 : 0) << " \""
        << GetRelativePath() << "\" \"" << GetFullPath() << "\" ";
}

void VFileName::ReadNames(std::istream& in, int& version, bool& flag, std::string& relative,
                          std::string& full, bool& header, std::string& bare) {
    std::string tok = ReadToken(in);
    header = tok == kHeader;
    if (!header) {
        bare = tok;
        return;
    }
    std::string ver = ReadToken(in);
    version = ver.size() > 1 ? std::atoi(ver.c_str() + 1) : 0;
    bool quoted = false;
    flag = false;
    if (version >= 2) {
        if (version > 2) {
            SkipBlanks(in);
            quoted = ReadToken(in) == kQuoted;
        }
        int f = 0;
        in >> f;
        flag = f != 0;
    }
    relative = ReadName(in, quoted);
    full = ReadName(in, quoted);
    SkipBlanks(in);
}

void VFileName::Read(std::istream& in, bool preferExisting) {
    int version = 0;
    bool flag = false, header = false;
    std::string relative, full, bare;
    ReadNames(in, version, flag, relative, full, header, bare);
    if (!header) {
        Set(bare, bare, preferExisting);
        mSet = !GetRelativePath().empty();
        return;
    }
    Set(relative, full, preferExisting);
    mSet = version == 1 ? !GetRelativePath().empty() : flag;
}

void VFileName::Set(std::string_view first, std::string_view second, bool preferExisting) {
    // Copies: the texts may be this object's own name.
    std::string a(first), b(second);
    if (preferExisting) {
        SetName(a);
        if (Exists())
            return;
        SetName(b);
        if (Exists())
            return;
    }
    SetName(a);
    if (IsValid())
        return;
    SetName(b);
    if (IsValid())
        return;
    SetName(GetRelativePath());
}

bool VFileName::IsValid() {
    if (!IsValidPathText(mName))
        return false;
    if (IsDirectory(mName))
        return true;
    VPathParts parts = SplitPath(mName);
    return parts.dir.empty() || IsDirectory(parts.dir);
}

bool VFileName::Exists() {
    if (mName.empty() || !IsValidPathText(mName))
        return false;
    struct stat st {};
    return ::stat(gResolveFileName(mName).c_str(), &st) == 0;
}

bool VFileName::IsFile() {
    if (!mSet)
        return false;
    std::string full = Trim(GetFullPath());
    struct stat st {};
    return !full.empty() && ::stat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool VFileName::Equals(VFileName& other) {
    return EqualNoCase(GetFullPath(), other.GetFullPath());
}

std::string VFileName::GetPath() {
    return IsSet() ? GetFullPath() : std::string();
}

// ---------------------------------------------------------------------------
// VBasedFileManager

VBasedFileManager::VBasedFileManager() : mDirectory(GetCurrentDir()), mAbsolute(true) {}

// ---------------------------------------------------------------------------
// VBasedFileName

namespace {
// Enters the base directory for the scope (nothing without a base).
class VBaseScope {
public:
    explicit VBaseScope(const VBasedFileManager* base)
        : mGuard(base ? base->GetDirectory() : std::string_view()) {}

private:
    VSaveAndSetPath mGuard;
};
} // namespace

std::string VBasedFileName::GetFullPath() {
    VBaseScope scope(mBase);
    return VFileName::GetFullPath();
}

std::string VBasedFileName::GetRelativePath() {
    VBaseScope scope(mBase);
    return VFileName::GetRelativePath();
}

void VBasedFileName::SetName(std::string_view name) {
    if (name.empty()) {
        mName.clear();
        mSet = false;
        return;
    }
    std::string abs = VFileName(name).GetFullPath();
    if (!mBase || mBase->IsAbsolute()) {
        mName = abs;
    } else {
        VBaseScope scope(mBase);
        mName = VFileName(abs).GetRelativePath();
    }
    mSet = true;
}

bool VBasedFileName::MakeFullIfInvalid() {
    VBaseScope scope(mBase);
    return VFileName::MakeFullIfInvalid();
}

void VBasedFileName::Read(std::istream& in, bool preferExisting) {
    int version = 0;
    bool flag = false, header = false;
    std::string relative, full, bare;
    ReadNames(in, version, flag, relative, full, header, bare);
    if (!header) {
        mName = bare.substr(0, std::min(bare.size(), kMaxPathChars));
        mSet = !mName.empty();
        return;
    }
    std::string candidate;
    if ((gHasDrive(relative) && relative.size() > 2) || gIsAbsoluteName(relative) || !mBase) {
        candidate = relative;
    } else {
        candidate = mBase->GetDirectory();
        if (candidate.empty() || candidate.back() != '/')
            candidate += '/';
        candidate += gSlashPath(relative);
    }
    struct stat st {};
    bool exists = !relative.empty() && candidate.size() < kMaxPathChars &&
                  ::stat(gResolveFileName(candidate).c_str(), &st) == 0;
    if (!exists) {
        VBaseScope scope(mBase);
        Set(relative, full, preferExisting);
        mSet = version == 1 ? !GetRelativePath().empty() : flag;
        return;
    }
    if (!mBase || mBase->IsAbsolute()) {
        mName = candidate;
        mSet = true;
    } else {
        SetName(candidate);
    }
}

void VBasedFileName::Set(std::string_view first, std::string_view second, bool preferExisting) {
    VBaseScope scope(mBase);
    VFileName::Set(first, second, preferExisting);
}

bool VBasedFileName::IsValid() {
    VBaseScope scope(mBase);
    return VFileName::IsValid();
}

bool VBasedFileName::Exists() {
    VBaseScope scope(mBase);
    return VFileName::Exists();
}

std::string VBasedFileName::GetPath() {
    VBaseScope scope(mBase);
    return VFileName::GetPath();
}
