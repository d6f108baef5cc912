// Benchmark: the project report of a network of 127 nodes made from the shared
// device files, with 1,270 links (ten objects of each node to the next node),
// written with every chapter and paginated for an A4 printer of 600 dots per
// inch (wrapped, counted and every page drawn). Prints the times. Target: the
// report written and paginated under 500 ms.
// Usage: bench_exports_report (ZEL_SHARED_EDS_DIR names the device files' folder).

#include "base/seams/msgbox.h"
#include "bench_device_files.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "frame/print/report_commands.h"
#include "frame/print/report_printout.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/nodelink/node_link.h"
#include "model/channel/chlist.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "recording_dc.h"
#include "source_texts.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kNodes = 127;
constexpr size_t kLinksPerNode = 10;
constexpr double kTargetMs = 500.0;

/// The objects of a node, records and arrays with their sub-objects.
std::vector<VChannel*> Objects(VNetNode& node) {
    std::vector<VChannel*> out;
    VChannelListIter it(node.GetObjects(), false, true, false, true);
    while (VChannel* c = it.Next())
        out.push_back(c);
    return out;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main() {
    const std::vector<fs::path> files = BenchDeviceFiles();
    if (files.empty()) {
        std::printf("no device files found\n");
        std::printf("target: report written and paginated under 500 ms: not met\n");
        return 1;
    }
    zeltest::SourceTexts texts;
    MessageBoxServices().mShow = [](const VMessage&) { return msgbox::kIdOk; };
    InstallPdoLinking();
    InstallDiagram();
    zeltest::RecordingDC dc;
    // Only device files with ten objects at least make the nodes.
    std::vector<fs::path> rich;
    BuildBenchNetwork(files, static_cast<int>(files.size()), &dc);
    size_t probe = 0;
    ForEachNetNode([&](VNetNode* n) {
        if (Objects(*n).size() >= kLinksPerNode)
            rich.push_back(files[probe]);
        ++probe;
    });
    if (rich.empty())
        rich = files;
    const int nodes = BuildBenchNetwork(rich, kNodes, &dc);
    std::vector<VNetNode*> all;
    ForEachNetNode([&](VNetNode* n) { all.push_back(n); });
    size_t links = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::vector<VChannel*> from = Objects(*all[i]);
        const std::vector<VChannel*> to = Objects(*all[(i + 1) % all.size()]);
        for (size_t j = 0; j < kLinksPerNode && j < from.size() && j < to.size(); ++j, ++links)
            gCnxnMgr.Add(new VCnxn(from[j], to[to.size() - 1 - j], VPDOTransmissionType(), 0));
    }

    const fs::path dir = fs::temp_directory_path() / ("bench_report_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    VProjectReport report;
    report.mReportFile = (dir / "report.txt").string();
    const VReportSource source = ProgramReportSource("bench", "Zel");

    const auto t0 = std::chrono::steady_clock::now();
    const bool written = report.Write(source);
    const auto t1 = std::chrono::steady_clock::now();
    VReportPrintout printout("Title", report, "bench", false);
    ui::DeviceCaps caps;
    caps.pixelsPerInch = {600, 600};
    caps.screenPixelsPerInch = {96, 96};
    caps.paper = {21000, 29700};
    caps.printable = {4960, 7016};
    ui::PageRange range;
    printout.BeginPrinting(dc, caps, range);
    for (int page = range.min; page >= 1 && page <= range.max; ++page) {
        dc.Clear();
        printout.PrintPage(page, dc, caps, {0, 0, caps.printable.width, caps.printable.height});
    }
    const auto t2 = std::chrono::steady_clock::now();

    const double writeMs = Ms(t0, t1);
    const double pagesMs = Ms(t1, t2);
    std::printf("network: %d nodes, %zu links\n", nodes, links);
    std::printf("report written: %.1f ms (%s, %ju bytes)\n", writeMs, written ? "ok" : "FAILED",
                static_cast<uintmax_t>(written ? fs::file_size(report.ReportPath()) : 0));
    std::printf("paginated: %.1f ms (%d lines of print copy, %d pages)\n", pagesMs,
                report.mPrintLines, range.max);
    std::printf("together: %.1f ms\n", writeMs + pagesMs);
    fs::remove_all(dir);
    gCnxnMgr.RemoveAll();
    DeleteNetwork();
    gIS->mDevice = nullptr;
    const bool ok = written && range.max > 0 && links == kNodes * kLinksPerNode;
    std::printf("target: report written and paginated under 500 ms: %s\n",
                ok && writeMs + pagesMs < kTargetMs ? "met" : "not met");
    return ok ? 0 : 1;
}
