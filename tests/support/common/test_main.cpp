// Entry of every test program that needs no display. Each program gets a
// private system directory, so no test touches the user's own settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// The edition switch for test programs that do not choose one: the project
// edition. A test that defines IsNodeEdition itself overrides this one.
__attribute__((weak)) bool IsNodeEdition() {
    return false;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string dir;
    if (!std::getenv("ZEL_SYSTEM_DIR")) {
        std::filesystem::path root = std::filesystem::temp_directory_path();
        dir = (root / ("zeltest-sys-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        ::setenv("ZEL_SYSTEM_DIR", dir.c_str(), 1);
    }
    int rc = RUN_ALL_TESTS();
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
