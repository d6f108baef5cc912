#include "platform/system/sys_dirs.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

/// True when `p` lies inside `root`.
bool IsBelow(const fs::path& p, const fs::path& root) {
    auto rel = p.lexically_normal().lexically_relative(root.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

// The shared test environment itself: whatever the caller set, every place a
// test or the program under test may write to is private to this test program.
// A ctest entry runs this program again with the caller's places set to odd
// values (see CMakeLists.txt).
TEST(TestEnvironment, EveryPlaceIsPrivate) {
    const fs::path& root = zeltest::PrivateRoot();
    ASSERT_FALSE(root.empty());
    for (const char* var : {"ZEL_SYSTEM_DIR", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                            "XDG_STATE_HOME", "XDG_CACHE_HOME", "TMPDIR"}) {
        SCOPED_TRACE(var);
        const char* value = std::getenv(var);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(IsBelow(value, root)) << value << " is not below " << root;
        EXPECT_TRUE(fs::is_directory(value));
    }
    EXPECT_TRUE(IsBelow(sys::WindowsDirectory(), root)) << sys::WindowsDirectory();
    EXPECT_TRUE(IsBelow(sys::TempDirectory(), root)) << sys::TempDirectory();
    zeltest::TempDir dir;
    EXPECT_TRUE(IsBelow(dir.path(), root)) << dir.path();
}

TEST(TestEnvironment, LocaleIsPlain) {
    EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        EXPECT_EQ(std::getenv(var), nullptr) << var;
}

TEST(TestEnvironment, TempDirsCleanUp) {
    fs::path kept;
    {
        zeltest::TempDir dir;
        kept = dir.path();
        zeltest::WriteFile(dir / "a.txt", "x\r\ny");
        EXPECT_EQ(zeltest::ReadFile(dir / "a.txt"), "x\r\ny");
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TestEnvironment, ScopedEnvPutsTheOldValueBack) {
    ::setenv("ZEL_TEST_SCOPED", "old", 1);
    {
        zeltest::ScopedEnv changed("ZEL_TEST_SCOPED", "new");
        EXPECT_STREQ(std::getenv("ZEL_TEST_SCOPED"), "new");
        zeltest::ScopedEnv removed("ZEL_TEST_SCOPED", nullptr);
        EXPECT_EQ(std::getenv("ZEL_TEST_SCOPED"), nullptr);
    }
    EXPECT_STREQ(std::getenv("ZEL_TEST_SCOPED"), "old");
    ::unsetenv("ZEL_TEST_SCOPED");
    { zeltest::ScopedEnv added("ZEL_TEST_SCOPED", "new"); }
    EXPECT_EQ(std::getenv("ZEL_TEST_SCOPED"), nullptr);
}
