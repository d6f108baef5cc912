#include "test_env.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The shared test environment itself: a private system directory per program
// and temporary directories that clean up after themselves.
TEST(TestEnvironment, SystemDirectoryIsPrivateAndTempDirsCleanUp) {
    const char* sys = std::getenv("ZEL_SYSTEM_DIR");
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(sys));
    std::filesystem::path kept;
    {
        zeltest::TempDir dir;
        kept = dir.path();
        zeltest::WriteFile(dir / "a.txt", "x\r\ny");
        EXPECT_EQ(zeltest::ReadFile(dir / "a.txt"), "x\r\ny");
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
