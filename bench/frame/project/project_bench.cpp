// Benchmark: a project of 127 nodes, each loaded from one of the shared device files
// (in turn), saved with its project INI, node list and 127 DCFs, then opened again
// into a new network. Prints both times (best of three runs); targets: each under 1 s.
// The shared device files are found through ZEL_SHARED_EDS_DIR or beside the source tree.

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "bench_device_files.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "frame/filemgr/project_file.h"
#include "model/node/netnode.h"
#include "model/node/node_env.h"
#include "model/nodeiter/node_iter.h"
#include "recording_dc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNodes = 127;
constexpr int kRuns = 3;
constexpr double kTargetMs = 1000.0;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

int CountNodes() {
    int n = 0;
    ForEachNetNode([&](VNetNode*) { ++n; });
    return n;
}

} // namespace

int main() {
    const auto files = BenchDeviceFiles();
    if (files.empty()) {
        std::printf("no shared device files found\n");
        return 1;
    }
    int messages = 0;
    MessageBoxServices().mShow = [&](const VMessage&) {
        ++messages;
        return msgbox::kIdOk;
    };
    InstallDiagram();
    zeltest::RecordingDC dc;
    const fs::path project =
        fs::temp_directory_path() / ("zel_project_bench_" + std::to_string(::getpid()));
    fs::create_directories(project);
    NodeServices().mProjectDirectory = [&] { return project.string(); };

    BuildBenchNetwork(files, kNodes, &dc);

    double save = 1e9, open = 1e9;
    bool ok = true;
    for (int r = 0; r < kRuns; ++r) {
        auto t0 = Clock::now();
        ok = SaveProjectFiles(project.string(), project.string()).ok && ok;
        save = std::min(save, Ms(Clock::now() - t0));
        t0 = Clock::now();
        ok = LoadProjectFiles(project.string(), nullptr) && ok;
        gIS->mDevice = &dc;
        open = std::min(open, Ms(Clock::now() - t0));
    }
    const int loaded = CountNodes();
    std::printf("project of %d nodes from %zu device files (%d messages)\n", loaded, files.size(),
                messages);
    std::printf("save: %.1f ms\n", save);
    std::printf("open: %.1f ms\n", open);
    DeleteNetwork();
    std::error_code ec;
    fs::remove_all(project, ec);
    const bool whole = ok && loaded == kNodes;
    std::printf("target: save of %d nodes under 1 s: %s\n", kNodes,
                whole && save < kTargetMs ? "met" : "not met");
    std::printf("target: open of %d nodes under 1 s: %s\n", kNodes,
                whole && open < kTargetMs ? "met" : "not met");
    return 0;
}
