#include "test_env.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace zeltest {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const char* base = std::getenv("TMPDIR");
    fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
    for (int attempt = 0;; ++attempt) {
        fs::path candidate =
            root / ("zeltest-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) {
            mPath = candidate;
            return;
        }
        if (attempt > 1000)
            throw std::runtime_error("cannot create a temporary directory in " + root.string());
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(mPath, ec);
}

namespace {

// A place named by the environment, else the one the build recorded.
const char* Place(const char* var, const char* builtIn) {
    const char* env = std::getenv(var);
    return env && *env ? env : builtIn;
}

fs::path gPrivateRoot;

// A writable directory named by TMPDIR, else /tmp: where the private root is made.
fs::path UsableTempBase() {
    const char* base = std::getenv("TMPDIR");
    if (base && *base && ::access(base, W_OK | X_OK) == 0) {
        std::error_code ec;
        if (fs::is_directory(base, ec))
            return base;
    }
    return "/tmp";
}

} // namespace

PrivateEnvironment::PrivateEnvironment() {
    std::string tmpl = (UsableTempBase() / "zeltest-env-XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot create the private test directory " + tmpl);
    mRoot = name.data();
    gPrivateRoot = mRoot;

    // Each place is made here, so none depends on the program creating it first.
    const struct {
        const char* var;
        const char* below;
    } places[] = {
        {"HOME", "home"},
        {"XDG_CONFIG_HOME", "home/.config"},
        {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_STATE_HOME", "home/.local/state"},
        {"XDG_CACHE_HOME", "home/.cache"},
        {"ZEL_SYSTEM_DIR", "sys"},
        {"TMPDIR", "tmp"},
    };
    for (const auto& place : places) {
        fs::path dir = mRoot / place.below;
        fs::create_directories(dir);
        ::setenv(place.var, dir.c_str(), 1);
    }

    // One locale for every run: the caller's language and territory settings (and
    // warnings about locales that are not installed) stay out of the tests and of the
    // programs they start. Tests of locale handling set their own.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                            "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANGUAGE"})
        ::unsetenv(var);
    ::setenv("LANG", "C.UTF-8", 1);

    // Display tests keep off the caller's accessibility bus (and the toolkit does
    // not start its bridge to it).
    ::setenv("NO_AT_BRIDGE", "1", 1);
}

PrivateEnvironment::~PrivateEnvironment() {
    gPrivateRoot.clear();
    std::error_code ec;
    fs::remove_all(mRoot, ec);
}

const fs::path& PrivateRoot() {
    return gPrivateRoot;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mHadOld = old != nullptr;
    if (old)
        mOld = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (mHadOld)
        ::setenv(mName.c_str(), mOld.c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

fs::path SharedEdsDir() {
    const char* env = Place("ZEL_SHARED_EDS_DIR", ZEL_DEFAULT_SHARED_EDS_DIR);
    if (!*env)
        return {};
    std::error_code ec;
    if (!fs::is_directory(env, ec))
        return {};
    return fs::path(env);
}

std::vector<fs::path> SharedEdsFiles() {
    std::vector<fs::path> out;
    fs::path dir = SharedEdsDir();
    if (dir.empty())
        return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (ext == ".eds" || ext == ".dcf")
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
    out << bytes;
}

fs::path SourceDir() {
    return fs::path(Place("ZEL_SOURCE_DIR", ZEL_DEFAULT_SOURCE_DIR));
}

fs::path BinDir() {
    return fs::path(Place("ZEL_BIN_DIR", ZEL_DEFAULT_BIN_DIR));
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* f = ::popen(command.c_str(), "r");
    if (!f)
        return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), f))
        out.append(buf.data(), n);
    ::pclose(f);
    return out;
}

std::optional<int> WaitForChild(int pid, std::chrono::milliseconds limit) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

} // namespace zeltest
