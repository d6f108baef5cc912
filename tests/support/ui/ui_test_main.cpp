// Entry of display test programs: private places as for every test,
// the toolkit started with a plain application object, and a quiet log.

#include "uikit/msgbox/app_msgbox.h"
#include "toolkit/ui/ui_app.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zeltest {
bool gTestNodeEditionDefault = false;
void SetNodeEdition(bool node) {
    gTestNodeEditionDefault = node;
}
} // namespace zeltest

/// The edition switch of display test programs that do not define their own.
__attribute__((weak)) bool IsNodeEdition() {
    return zeltest::gTestNodeEditionDefault;
}

namespace zeltest {
/// The application object of a display test program; a test program may
/// define its own to run with the program's application class.
__attribute__((weak)) ui::Application* CreateTestApplication() {
    auto* app = new ui::Application;
    app->SetAppName("ZelTest");
    return app;
}
} // namespace zeltest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    zeltest::PrivateEnvironment privateEnvironment;
    // Listing the tests needs no display.
    bool listing = ::testing::GTEST_FLAG(list_tests);
    // Messages go to the application's message box, as in the programs.
    InstallAppMessageBox();
    int rc = 0;
    if (listing) {
        rc = RUN_ALL_TESTS();
    } else {
        ui::Application* app = zeltest::CreateTestApplication();
        if (!ui::StartToolkit(argc, argv, app)) {
            std::fprintf(stderr, "display tests need a display (run under xvfb-run)\n");
            rc = 1;
        } else {
            wxLog::SetActiveTarget(new wxLogStderr);
            rc = RUN_ALL_TESTS();
            ui::StopToolkit();
        }
    }
    return rc;
}
