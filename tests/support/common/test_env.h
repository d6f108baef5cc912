#pragma once
// Helpers shared by all test programs: temporary directories, file access and
// the location of the real device files that live beside the checkout.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zeltest {

/// A directory that exists for the lifetime of the object and is removed after.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return mPath; }
    /// Path of a file inside the directory.
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

private:
    std::filesystem::path mPath;
};

/// Gives the test program private places of its own, whatever the caller's environment
/// holds: a system directory (ZEL_SYSTEM_DIR), a home with its configuration, data, cache
/// and state directories (HOME, XDG_*), a temporary directory (TMPDIR), the plain
/// C.UTF-8 locale and no bridge to an accessibility bus. Everything lies below one fresh directory
/// that is removed at the end. Every test entry holds one.
class PrivateEnvironment {
public:
    PrivateEnvironment();
    ~PrivateEnvironment();
    PrivateEnvironment(const PrivateEnvironment&) = delete;
    PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

private:
    std::filesystem::path mRoot;
};

/// The directory below which the test program's private places lie; empty before the
/// test entry made them.
const std::filesystem::path& PrivateRoot();

/// Sets (or with nullptr removes) an environment variable for the lifetime of the object
/// and puts the previous value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHadOld;
};

/// Directory of the shared real device files, or empty when it is absent.
std::filesystem::path SharedEdsDir();

/// All *.eds / *.dcf files (any case) of the shared directory, sorted; empty when absent.
std::vector<std::filesystem::path> SharedEdsFiles();

/// Whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::filesystem::path& p);

/// Writes bytes to a file, creating or replacing it.
void WriteFile(const std::filesystem::path& p, const std::string& bytes);

/// The source tree's root (set by the build for every test).
std::filesystem::path SourceDir();

/// Directory holding the built programs and their resource archives.
std::filesystem::path BinDir();

/// Runs a shell command line (a test's own, never outside input) and gives what it printed
/// on standard output; empty when it cannot be started.
std::string RunCommand(const std::string& command);

/// Waits for child `pid` to end, at most `limit`; its wait status, or none after killing
/// it when the limit passed (a hang).
std::optional<int> WaitForChild(int pid, std::chrono::milliseconds limit);

} // namespace zeltest

/// Skips the current test when the shared device files are not there.
#define ZEL_REQUIRE_SHARED_EDS()                                                                   \
    do {                                                                                           \
        if (zeltest::SharedEdsDir().empty())                                                       \
            GTEST_SKIP() << "shared device files not present";                                     \
    } while (0)
