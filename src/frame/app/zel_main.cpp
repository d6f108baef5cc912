#include "frame/app/zel_main.h"

#include "frame/app/zel_app.h"
#include "uikit/lang/rcloader.h"
#include "base/diag/debuglog.h"
#include "platform/system/sys_dirs.h"
#include "platform/system/sys_signal.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_msgbox.h"

#include <cstdio>
#include <exception>

namespace {

/// This module's registration with the resource loader, and the recent-files message.
VUseRcInit sUseRc("zelapp");
const int sMruFileMessage = ui::RegisterMessage(kRecentFileMessage);

void (*gSignalHook)() = nullptr;

} // namespace

void ZelFatalSignal(int signal) {
    RcSignalRelease();
    if (gSignalHook)
        gSignalHook();
}

void SetFatalSignalHookForTesting(void (*hook)()) {
    gSignalHook = hook;
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        ui::ShowMessageBox(e.what(), "Exception", ui::kMbOk, nullptr, 0);
    } catch (...) {
        ui::ShowMessageBox("Unknown exception", "Exception", ui::kMbOk, nullptr, 0);
    }
    return -1;
}

int ZelMain(int argc, char** argv) {
    return ZelMain(argc, argv, [] { return ui::RunMainLoop(); });
}

int ZelMain(int argc, char** argv, const std::function<int()>& run) {
    LogStart(sys::ProgramPath().c_str());
    std::vector<std::string> args(argv, argv + argc);
    auto* app = new VzelApp;
    if (!ui::StartToolkit(argc, argv, app)) {
        std::fprintf(stderr, "%s: cannot open the display\n", argc > 0 ? argv[0] : "zel");
        return -1;
    }
    RcToolkitStarted();
    sys::InstallFatalSignalHandler(ZelFatalSignal);
    int result = RunGuarded([&] {
        app->Start(args);
        app->InitMainWindow();
        return run();
    });
    app->ShutDown();
    ui::StopToolkit();
    return result;
}
