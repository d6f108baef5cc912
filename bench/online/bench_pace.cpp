// Pace of the online pump: one simulated node in another process on the
// virtual bus, whose every answer comes 200 us after its request, takes a
// configuration download of about 1,000 entries. One transfer is in flight at
// a time, so the rate shows how soon the pump takes each answer. Prints
// entries per second from the moment the master runs to the end.

#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "base/seams/msgbox.h"
#include "download_support.h"
#include "master/coa/coaevent.h"
#include "online/access/co_master.h"
#include "online/access/net_commands.h"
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

constexpr int kVirtualBus = zeltest::kBenchPaceBus;
constexpr uint8_t kNode = 5;
constexpr int kPdos = 1;
constexpr int kObjects = 994; // with the PDOs and 0x1017: about 1,000 entries
constexpr int kAnswerDelayUs = 200;
constexpr double kTargetEntriesPerSecond = 3000;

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
    o.firstId = o.lastId = kNode;
    o.pdos = kPdos;
    o.objects = kObjects;
    o.answerDelayUs = kAnswerDelayUs;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, dir.path(), o);
    if (!nodes.Listening()) {
        std::printf("simulated node did not start\n");
        std::printf("target: one node answering after 200 us takes 3000 entries/s: not met\n");
        return 1;
    }
    UseSimulatedBus(nodes, dir.path(), 2000);

    std::unique_ptr<VNetNode> node = MakeProjectNode(kNode, kPdos, kObjects);
    NodeSelection selection;
    selection.entries[kNode] = {1, 0, node.get()};
    const size_t total = ExpectedWrites(*node).size();

    VDownloadRun run(&selection, true, [](const std::string&) {});
    const double seconds = RunAfterMasterStart(run);
    nodes.Finish();
    const bool exact = nodes.Received(kNode) == ExpectedWrites(*node);

    const VDownloadSummary& s = run.Summary();
    const double rate = seconds > 0 ? s.written / seconds : 0;
    std::printf("one node answering %d us after each request, %zu entries, over the virtual bus "
                "into another process\n",
                kAnswerDelayUs, total);
    std::printf("written %u, failed %u, the node received exactly its list: %s\n", s.written,
                s.failed, exact ? "yes" : "no");
    std::printf("download %.3f s after the master ran: %.0f entries/s\n", seconds, rate);
    const bool met = rate >= kTargetEntriesPerSecond && s.failed == 0 && exact;
    std::printf("target: one node answering after 200 us takes 3000 entries/s: %s\n",
                met ? "met" : "not met");
    return 0;
}
