// The program started in a child with a function in place of its main loop.

#include "started_program.h"

#include "frame/app/zel_main.h"
#include "platform/system/sys_dirs.h"
#include "test_env.h"
#include "uikit/lang/rcloader.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zelsim {

namespace fs = std::filesystem;

void WriteOnlineSystemDirectory(const fs::path& work, int bus, long sdoTimeoutMs) {
    fs::create_directories(work / "sys");
    zeltest::WriteFile(work / "sys" / "ZELAPP.INI",
                       "[CanInterface]\nFile=virtual:" + std::to_string(bus) +
                           "\n[Options]\nTimeOut=" + std::to_string(sdoTimeoutMs) + "\n");
    zeltest::WriteFile(work / "sys" / "CANDRV.INI", "");
}

std::string RunStartedProgram(const fs::path& work, ui::TestHook& hook,
                              const std::function<void(std::ostream& report)>& body,
                              std::string& failure) {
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
    const std::optional<int> waited = zeltest::WaitForChild(pid, std::chrono::minutes(3));
    if (!waited) {
        failure = "the program hung";
        return {};
    }
    const int status = *waited;
    if (WIFSIGNALED(status))
        failure = "crashed with signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        failure = "ended with " + std::to_string(WEXITSTATUS(status)) + " (70: a fatal assertion)";
    return zeltest::ReadFile(report);
}

} // namespace zelsim
