#pragma once
// Runs the program through its own start-up (ZelMain, the same as main()) in a
// forked child, with a function in place of the main loop: the child's system
// directory is `work`/sys, its program directory holds the built language
// archive, the ui test hook answers every dialog, and what the function writes
// comes back as the report's text. For the end-to-end tests of the online
// commands; a test that includes it links the application (zel_frame_app).

#include "frame/app/zel_main.h"
#include "platform/system/sys_dirs.h"
#include "test_env.h"
#include "toolkit/ui/ui_testhook.h"
#include "toolkit/ui/ui_ids.h"
#include "uikit/lang/rcloader.h"

#include <wx/app.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace zeltest {

/// Lets the started program handle what waits: pending events and idle work.
inline void PumpProgram() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

/// Waits in a run's dialog, letting the program work, until `done` or two minutes passed.
inline bool WaitInDialog(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        PumpProgram();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

/// The hook of an online command's run: the start query is answered with OK; every other
/// box, property sheet, file dialog or toolkit dialog is recorded as a fault. A test adds
/// the dialogs it expects.
class VOnlineRunHook : public ui::TestHook {
public:
    std::vector<std::string> faults;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        if ((request.style & 0xF) == msgbox::kMbOkCancel)
            return ui::kIdOk; // the start query
        faults.push_back("box: " + request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerSheet(ui::PropertySheet&) override {
        faults.push_back("a property sheet");
        return ui::kIdCancel;
    }
    int AnswerFileDialog(const ui::FileDialogRequest&, std::string&) override {
        faults.push_back("a file dialog");
        return ui::kIdCancel;
    }
    int AnswerToolkitDialog(wxDialog&) override {
        faults.push_back("a toolkit dialog");
        return ui::kIdCancel;
    }
};

/// The report's text, or why there is none (`failure`: hung, crashed, a fatal assertion).
inline std::string RunProgramInChild(const std::filesystem::path& work, ui::TestHook& hook,
                                     const std::function<void(std::ostream& report)>& body,
                                     std::string& failure) {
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
    const std::optional<int> waited = WaitForChild(pid, std::chrono::minutes(3));
    if (!waited) {
        failure = "the program hung";
        return {};
    }
    const int status = *waited;
    if (WIFSIGNALED(status))
        failure = "crashed with signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        failure = "ended with " + std::to_string(WEXITSTATUS(status)) + " (70: a fatal assertion)";
    return ReadFile(report);
}

} // namespace zeltest
