#include "platform/system/sys_dirs.h"

#include "platform/system/sys_profile.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sys {
namespace {

constexpr const char* kVendorDirName = "trelvandor";
constexpr int kDefaultCountry = 49;

fs::path EnvPath(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? fs::path(v) : fs::path();
}

// Makes `dir` a private directory of this user: created with mode 0700, refused when it is
// a link or belongs to somebody else.
bool MakePrivateDirectory(const fs::path& dir) {
    ::mkdir(dir.c_str(), 0700);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

fs::path ProgramPath() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

fs::path ProgramDirectory() {
    return ProgramPath().parent_path();
}

fs::path WindowsDirectory() {
    fs::path dir = EnvPath("ZEL_SYSTEM_DIR");
    if (dir.empty()) {
        fs::path config = EnvPath("XDG_CONFIG_HOME");
        if (config.empty()) {
            fs::path home = EnvPath("HOME");
            config = (home.empty() ? fs::temp_directory_path() : home) / ".config";
        }
        dir = config / kVendorDirName;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path UserDataDirectory() {
    fs::path data = EnvPath("XDG_DATA_HOME");
    if (data.empty()) {
        fs::path home = EnvPath("HOME");
        data = (home.empty() ? fs::temp_directory_path() : home) / ".local" / "share";
    }
    fs::path dir = data / kVendorDirName;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path SystemIniPath() {
    return WindowsDirectory() / "WIN.INI";
}

fs::path TempDirectory() {
    fs::path sysdir = EnvPath("ZEL_SYSTEM_DIR");
    if (!sysdir.empty()) {
        fs::path dir = WindowsDirectory() / "tmp";
        if (MakePrivateDirectory(dir))
            return dir;
    }
    fs::path base = EnvPath("TMPDIR");
    if (base.empty())
        base = "/tmp";
    fs::path dir = base / (std::string(kVendorDirName) + "-" + std::to_string(::getuid()));
    if (MakePrivateDirectory(dir))
        return dir;
    // Somebody else holds that name: fall back to a fresh private directory.
    static fs::path fallback;
    if (fallback.empty()) {
        std::string tmpl = (base / (std::string(kVendorDirName) + "-XXXXXX")).string();
        std::vector<char> name(tmpl.begin(), tmpl.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()))
            fallback = name.data();
    }
    return fallback;
}

fs::path DataDirectory() {
    fs::path dir = WindowsDirectory() / "data";
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

int CountryCodeForTerritory(const std::string& territory) {
    static const std::map<std::string, int> kCodes = {
        {"US", 1},   {"CA", 1},  {"RU", 7},   {"EG", 20},  {"ZA", 27},  {"GR", 30},  {"NL", 31},
        {"BE", 32},  {"FR", 33}, {"ES", 34},  {"PT", 351}, {"LU", 352}, {"IE", 353}, {"IS", 354},
        {"FI", 358}, {"HU", 36}, {"IT", 39},  {"RO", 40},  {"CH", 41},  {"CZ", 420}, {"SK", 421},
        {"AT", 43},  {"GB", 44}, {"DK", 45},  {"SE", 46},  {"NO", 47},  {"PL", 48},  {"DE", 49},
        {"MX", 52},  {"BR", 55}, {"AU", 61},  {"NZ", 64},  {"JP", 81},  {"KR", 82},  {"CN", 86},
        {"TR", 90},  {"IN", 91}, {"SI", 386}, {"HR", 385}, {"UA", 380}, {"IL", 972}, {"TW", 886},
    };
    auto it = kCodes.find(territory);
    return it == kCodes.end() ? 0 : it->second;
}

int CountryCode() {
    long v = ProfileGetInt("intl", "iCountry", 0, SystemIniPath());
    if (v > 0)
        return static_cast<int>(v);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* loc = std::getenv(var);
        if (!loc || !*loc)
            continue;
        // language_TERRITORY.codeset@modifier
        const char* us = std::strchr(loc, '_');
        if (!us || std::strlen(us) < 3)
            return kDefaultCountry;
        std::string terr(us + 1, 2);
        int code = CountryCodeForTerritory(terr);
        return code ? code : kDefaultCountry;
    }
    return kDefaultCountry;
}

fs::path CurrentDirectory() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? fs::path() : p;
}

bool SetCurrentDirectory(const fs::path& dir) {
    return !dir.empty() && ::chdir(dir.c_str()) == 0;
}

} // namespace sys
