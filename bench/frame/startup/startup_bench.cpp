// Benchmark: the built project edition started as a user starts it, in a private home,
// timed from the start of the process to the first paint of its network window (the
// program logs each paint through ZEL_UI_TEST_LOG); then started with a project of 127
// nodes on its command line, timed to the first paint that shows that project. Best of
// three runs each; targets: start-up under 300 ms, open to the painted diagram under 1 s.
// The project's nodes come from the shared device files (ZEL_SHARED_EDS_DIR or beside the
// source tree); the program is the one beside this benchmark.

#include "base/seams/msgbox.h"
#include "bench_device_files.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "frame/filemgr/project_file.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "platform/system/sys_dirs.h"
#include "recording_dc.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNodes = 127;
constexpr int kRuns = 3;
constexpr double kStartTargetMs = 300.0;
constexpr double kOpenTargetMs = 1000.0;
constexpr auto kGiveUp = std::chrono::seconds(30);

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Writes a project of kNodes nodes into `dir`; false when it could not be made.
bool MakeProject(const fs::path& dir, const std::vector<fs::path>& files) {
    InstallDiagram();
    static zeltest::RecordingDC dc;
    fs::create_directories(dir);
    NodeServices().mProjectDirectory = [dir] { return dir.string(); };
    const int made = BuildBenchNetwork(files, kNodes, &dc);
    const bool ok = SaveProjectFiles(dir.string(), dir.string()).ok;
    DeleteNetwork();
    return ok && made == kNodes;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Starts `program` (with `args`) in `home` and returns the time until its log holds
/// `awaited`, or a negative number when it never did; the program is ended then.
double TimeTo(const fs::path& program, const fs::path& home, const std::vector<std::string>& args,
              const std::string& awaited) {
    const fs::path log = home / "ui.log";
    std::error_code ec;
    fs::remove(log, ec);
    const auto start = Clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        ::chdir(home.c_str());
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
        ::unsetenv("ZEL_SYSTEM_DIR");
        ::setenv("ZEL_UI_TEST_LOG", log.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        std::_Exit(127);
    }
    double ms = -1;
    while (Clock::now() - start < kGiveUp) {
        if (ReadAll(log).find(awaited) != std::string::npos) {
            ms = Ms(Clock::now() - start);
            break;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    return ms;
}

double Best(const fs::path& program, const fs::path& home, const std::vector<std::string>& args,
            const std::string& awaited) {
    double best = -1;
    for (int r = 0; r < kRuns; ++r) {
        const double ms = TimeTo(program, home, args, awaited);
        if (ms < 0)
            return -1;
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main() {
    if (!std::getenv("DISPLAY")) {
        std::printf("needs a display (run under xvfb-run)\n");
        return 1;
    }
    const auto files = BenchDeviceFiles();
    if (files.empty()) {
        std::printf("no shared device files found\n");
        return 1;
    }
    MessageBoxServices().mShow = [](const VMessage&) { return msgbox::kIdOk; };
    const fs::path program = sys::ProgramDirectory() / "zel";
    const fs::path home = sys::TempDirectory() / ("startup_bench_" + std::to_string(::getpid()));
    fs::create_directories(home / ".config" / "trelvandor");
    std::ofstream(home / ".config" / "trelvandor" / "CANDRV.INI")
        << "[Driver]\nDefault=virtual:0\n";
    const fs::path project = home / "plant";
    const bool made = MakeProject(project, files);

    const double start = Best(program, home, {}, "network painted title=Zel:<UNNAMED\\>");
    const double open =
        made ? Best(program, home, {project.string()}, "network painted title=Zel:<plant/>") : -1;
    std::printf("start-up to the painted main window: %.1f ms\n", start);
    std::printf("open of %d nodes from the command line to the painted diagram: %.1f ms\n", kNodes,
                open);
    std::error_code ec;
    fs::remove_all(home, ec);
    std::printf("target: start-up under 300 ms: %s\n",
                start >= 0 && start < kStartTargetMs ? "met" : "not met");
    std::printf("target: open to painted diagram under 1 s: %s\n",
                open >= 0 && open < kOpenTargetMs ? "met" : "not met");
    return 0;
}
