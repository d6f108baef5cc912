#include "started_program.h"

#include "frame/app/zel_main.h"
#include "platform/system/sys_dirs.h"
#include "test_env.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest {

namespace fs = std::filesystem;

std::string RunStartedProgram(const fs::path& work, const fs::path& binDir,
                              const std::function<ui::TestHook*()>& makeHook,
                              const std::function<void(ui::TestHook&, std::ostream&)>& drive,
                              std::string& failure) {
    const fs::path report = work / "report.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ZEL_SYSTEM_DIR", (work / "sys").c_str(), 1);
        fs::path program = work / "program";
        fs::create_directories(program);
        const fs::path archive = binDir / "ZELrc.xrs";
        fs::create_symlink(archive, program / archive.filename());
        sys::SetCurrentDirectory(work);
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        VUseRcInit resources("zelapp");
        std::unique_ptr<ui::TestHook> hook(makeHook());
        ui::SetTestHook(hook.get());
        char name[] = "zel";
        char* argv[] = {name, nullptr};
        std::ostringstream text;
        const int result = ZelMain(1, argv, [&] {
            drive(*hook, text);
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
