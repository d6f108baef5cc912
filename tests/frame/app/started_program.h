#pragma once
// Runs the program through its own start-up (ZelMain, the same as main()) in a
// forked child, with a test's body in place of the main loop: the child's
// system directory, program directory and resources lie in the work directory,
// and what the body writes comes back as the report's text.

#include "frame/app/zel_main.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"
#include "test_env.h"

#include <wx/wx.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest {

/// Turns the started program's pending events and idle handlers a few times.
inline void PumpStartedProgram() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

/// Runs the program in a child with `hook` answering its dialogs and `body` in place of the
/// main loop; the report the body wrote, or `failure` says why there is none. The child's
/// system directory is work/sys.
inline std::string RunStartedProgram(const std::filesystem::path& work, ui::TestHook& hook,
                                     const std::function<void(std::ostream& report)>& body,
                                     std::string& failure, std::chrono::minutes limit) {
    namespace fs = std::filesystem;
    const fs::path report = work / "report.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ZEL_SYSTEM_DIR", (work / "sys").c_str(), 1);
        fs::path program = work / "program";
        fs::create_directories(program);
        const fs::path archive = fs::path(ZEL_BUILD_BIN_DIR) / "ZELrc.xrs";
        fs::create_symlink(archive, program / archive.filename());
        sys::SetCurrentDirectory(work);
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        VUseRcInit resources("zelapp");
        ui::SetTestHook(&hook);
        char name[] = "zel";
        char* argv[] = {name, nullptr};
        std::ostringstream text;
        const int result = ZelMain(1, argv, [&] {
            body(text);
            return 0;
        });
        if (result != 0)
            text << "fault the program answered " << result << "\n";
        std::ofstream out(report.string() + ".part");
        out << text.str();
        out.close();
        fs::rename(report.string() + ".part", report);
        std::_Exit(0);
    }
    const std::optional<int> waited = WaitForChild(pid, limit);
    if (!waited) {
        failure = "the program hung";
        return {};
    }
    if (WIFSIGNALED(*waited))
        failure = "crashed with signal " + std::to_string(WTERMSIG(*waited));
    else if (WEXITSTATUS(*waited) != 0)
        failure = "ended with " + std::to_string(WEXITSTATUS(*waited)) + " (70: a fatal assertion)";
    return fs::exists(report) ? ReadFile(report) : std::string();
}

} // namespace zeltest
