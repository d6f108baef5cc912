// Throughput of the configuration download: a 127-node configuration (126
// simulated slaves, about 100 entries each, and the tool itself as node 127)
// downloaded over the virtual bus into simulated nodes run by another process.
// Prints entries per second from the moment the master runs to the end, and
// checks that every node received exactly its entry list.

#include "download_bench.h"
#include "virtual_buses.h"

#include <cstdio>

namespace {

constexpr int kFirstNode = 1;
constexpr int kLastNode = 126; // the tool is node 127
constexpr int kPdos = 4;       // 4 receive and 4 transmit PDOs: 56 entries
constexpr int kObjects = 44;   // and 44 other objects
constexpr double kTargetEntriesPerSecond = 4000;

} // namespace

int main() {
    const VDownloadBenchSetup setup{.bus = zeltest::kBenchDownloadBus,
                                    .firstId = kFirstNode,
                                    .lastId = kLastNode,
                                    .pdos = kPdos,
                                    .objects = kObjects};
    const VDownloadBenchResult r = RunDownloadBench(setup);
    if (!r.started) {
        std::printf("simulated nodes did not start\n");
        std::printf("target: download at least 4000 entries/s: not met\n");
        return 1;
    }
    const int nodes = r.Nodes(setup);
    std::printf("127-node configuration (%d simulated nodes, %zu entries, %.1f per node) over the "
                "virtual bus into another process\n",
                nodes, r.entries, double(r.entries) / nodes);
    std::printf("written %u, failed %u, nodes dropped %u, nodes with exactly their list %d/%d\n",
                r.written, r.failed, r.nodesDropped, r.exactNodes, nodes);
    std::printf("download %.3f s after the master ran: %.0f entries/s\n", r.seconds,
                r.EntriesPerSecond());
    const bool met =
        r.EntriesPerSecond() >= kTargetEntriesPerSecond && r.failed == 0 && r.written == r.entries;
    std::printf("target: download at least 4000 entries/s: %s\n", met ? "met" : "not met");
    return 0;
}
