// Throughput of the configuration download: a 127-node configuration (126
// simulated slaves, about 100 entries each, and the tool itself as node 127)
// downloaded over the virtual bus into simulated nodes run by another process.
// Prints entries per second from the moment the master runs to the end, and
// checks that every node received exactly its entry list.

#include "base/gconfig/global_configuration.h"
#include "base/seams/msgbox.h"
#include "base/seams/configuration_services.h"
#include "download_support.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "master/coa/coaevent.h"
#include "online/download/download_run.h"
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

constexpr int kVirtualBus = zeltest::kBenchDownloadBus;
constexpr int kFirstNode = 1;
constexpr int kLastNode = 126; // the tool is node 127
constexpr int kPdos = 4;       // 4 receive and 4 transmit PDOs: 56 entries
constexpr int kObjects = 44;   // and 44 other objects
constexpr double kTargetEntriesPerSecond = 4000;

} // namespace

/// The benchmark runs the project edition.
bool IsNodeEdition() {
    return false;
}

int main() {
    zeltest::PrivateEnvironment env;
    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
    VSimNodesOptions o;
    o.bus = kVirtualBus;
    o.firstId = kFirstNode;
    o.lastId = kLastNode;
    o.pdos = kPdos;
    o.objects = kObjects;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, dir.path(), o);
    if (!nodes.Listening()) {
        std::printf("simulated nodes did not start\n");
        std::printf("target: download at least 4000 entries/s: not met\n");
        return 1;
    }
    UseSimulatedBus(nodes, dir.path(), 2000);

    std::vector<std::unique_ptr<VNetNode>> project;
    NodeSelection selection;
    size_t total = 0;
    for (int id = kFirstNode; id <= kLastNode; ++id) {
        project.push_back(MakeProjectNode(static_cast<uint8_t>(id), kPdos, kObjects));
        selection.entries[id] = {1, 0, project.back().get()};
        total += ExpectedWrites(*project.back()).size();
    }

    std::vector<std::string> log;
    VDownloadRun run(&selection, true, [&](const std::string& line) { log.push_back(line); });
    const double seconds = RunAfterMasterStart(run);

    nodes.Finish();
    size_t exact = 0;
    for (const auto& n : project) {
        const auto id = static_cast<uint8_t>(n->GetNodeId().GetId());
        exact += nodes.Received(id) == ExpectedWrites(*n) ? 1 : 0;
    }
    const VDownloadSummary& s = run.Summary();
    const double rate = seconds > 0 ? s.written / seconds : 0;
    std::printf("127-node configuration (%d simulated nodes, %zu entries, %.1f per node) over the "
                "virtual bus into another process\n",
                kLastNode - kFirstNode + 1, total, double(total) / (kLastNode - kFirstNode + 1));
    std::printf("written %u, failed %u, nodes dropped %u, nodes with exactly their list %zu/%d\n",
                s.written, s.failed, s.nodesDropped, exact, kLastNode - kFirstNode + 1);
    std::printf("download %.3f s after the master ran: %.0f entries/s\n", seconds, rate);
    const bool met = rate >= kTargetEntriesPerSecond && s.failed == 0 && s.written == total;
    std::printf("target: download at least 4000 entries/s: %s\n", met ? "met" : "not met");
    return 0;
}
