// Entry of the help tests: the toolkit runs with the program's help
// application as its application object.

#include "frame/help/help_app.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string dir;
    if (!std::getenv("ZEL_SYSTEM_DIR")) {
        std::filesystem::path root = std::filesystem::temp_directory_path();
        dir = (root / ("zeltest-sys-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        ::setenv("ZEL_SYSTEM_DIR", dir.c_str(), 1);
    }
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            listing = true;
    int rc = 0;
    if (listing) {
        rc = RUN_ALL_TESTS();
    } else {
        auto* app = new VHelpApp("ZelTest");
        if (!ui::StartToolkit(argc, argv, app)) {
            std::fprintf(stderr, "display tests need a display (run under xvfb-run)\n");
            rc = 1;
        } else {
            wxLog::SetActiveTarget(new wxLogStderr);
            rc = RUN_ALL_TESTS();
            ui::StopToolkit();
        }
    }
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
