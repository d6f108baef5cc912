// Pace of the network scan over the virtual bus against simulated devices in
// another process, each described by the one EDS of the library:
//   (b) 126 devices (every id but the tool's own 127) found, identified and
//       described;
//   (c) 10 devices and 117 absent ids, whose uploads time out together.
// Prints the time from the moment the master runs to the end of the scan.

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "base/seams/msgbox.h"
#include "base/seams/node_services.h"
#include "diagram/grmn/info.h"
#include "diagram/network/network.h"
#include "diagram_fixture.h"
#include "master/coa/coaevent.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/access/co_master.h"
#include "online/scan/scan_run.h"
#include "scan_support.h"
#include "sim_nodes_process.h"
#include "timed_run.h"
#include "source_texts.h"
#include "test_env.h"
#include "virtual_buses.h"

#include <chrono>
#include <cstdio>
#include <fstream>

using namespace zelsim;

namespace {

constexpr int kVirtualBus = zeltest::kBenchScanBus;
constexpr uint32_t kSdoTimeoutMs = 1000;

struct VScanFigures {
    double seconds = 0;
    int found = 0;
    int described = 0;
};

/// Scans the whole network with devices at ids first..last in another process.
VScanFigures ScanDevices(int first, int last, const std::filesystem::path& work) {
    VScanFigures out;
    VSimNodesOptions o;
    o.bus = kVirtualBus;
    o.firstId = first;
    o.lastId = last;
    o.pdos = 0;
    o.objects = 0;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, work, o);
    if (!nodes.Listening())
        return out;
    UseSimulatedBus(nodes, work, kSdoTimeoutMs);
    const auto project = work / "project";
    std::filesystem::create_directories(project);
    NodeServices().mProjectDirectory = [project] { return project.string(); };

    CreateEmptyRoot();
    VScanRun run(VScanOptions(), nullptr, [](const std::string&) {});
    run.showReport = [](const std::string&) { return true; };
    out.seconds = RunAfterMasterStart(run);
    ForEachNetNode([&](VNetNode* n) {
        ++out.found;
        out.described += n->GetLastEDS() == kScanSimEdsName ? 1 : 0;
    });
    DeleteNetwork();
    return out;
}

} // namespace

/// The benchmark runs the project edition.
bool IsNodeEdition() {
    return false;
}

int main() {
    zeltest::PrivateEnvironment env;
    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
    zeltest::RecordingHost host;
    host.Install();
    InstallDiagram();
    WriteScanSimEds(dir / "eds");
    gSetDirectory(VDirKind::kEds, (dir / "eds").string());
    MessageBoxServices().mShow = [](const VMessage&) { return 1; }; // the start query: OK
    gGlobalConfiguration->GetNetConfig().SetOwnNodeId(VNodeId(127));

    std::filesystem::create_directories(dir / "b");
    const VScanFigures b = ScanDevices(1, 126, dir / "b");
    std::printf("(b) 126 devices: found %d, described by their EDS %d, scan %.3f s after the "
                "master ran\n",
                b.found, b.described, b.seconds);
    std::filesystem::create_directories(dir / "c");
    const VScanFigures c = ScanDevices(1, 10, dir / "c");
    std::printf("(c) 10 devices and 117 absent ids (SDO time-out %u ms): found %d, described %d, "
                "scan %.3f s after the master ran\n",
                kSdoTimeoutMs, c.found, c.described, c.seconds);
    const bool bMet = b.found == 126 && b.described == 126 && b.seconds > 0 && b.seconds < 2.0;
    const bool cMet = c.found == 10 && c.described == 10 && c.seconds > 0 &&
                      c.seconds <= kSdoTimeoutMs / 1000.0 + 1.0;
    std::printf("target: a scan of 126 devices in under 2 s: %s\n", bMet ? "met" : "not met");
    std::printf("target: absent ids time out together, at most the SDO time-out plus 1 s: %s\n",
                cMet ? "met" : "not met");
    return 0;
}
