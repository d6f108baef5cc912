#include "test_env.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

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

} // namespace

PrivateSystemDir::PrivateSystemDir() {
    if (std::getenv("ZEL_SYSTEM_DIR"))
        return;
    mMade = fs::temp_directory_path() / ("zeltest-sys-" + std::to_string(::getpid()));
    fs::create_directories(mMade);
    ::setenv("ZEL_SYSTEM_DIR", mMade.c_str(), 1);
}

PrivateSystemDir::~PrivateSystemDir() {
    if (mMade.empty())
        return;
    std::error_code ec;
    fs::remove_all(mMade, ec);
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

} // namespace zeltest
