#include "download_bench.h"

#include "download_support.h"
#include "online/access/net_commands.h"
#include "online/download/download_run.h"
#include "sim_nodes_process.h"
#include "source_texts.h"
#include "test_env.h"
#include "timed_run.h"

#include <memory>
#include <vector>

using namespace zelsim;

VDownloadBenchResult RunDownloadBench(const VDownloadBenchSetup& setup) {
    zeltest::PrivateEnvironment env;
    zeltest::SourceTexts texts;
    zeltest::TempDir dir;
    VSimNodesOptions o;
    o.bus = setup.bus;
    o.firstId = setup.firstId;
    o.lastId = setup.lastId;
    o.pdos = setup.pdos;
    o.objects = setup.objects;
    o.answerDelayUs = setup.answerDelayUs;
    VSimNodesProcess nodes(ZEL_SIM_NODES_PROGRAM, dir.path(), o);
    VDownloadBenchResult result;
    if (!nodes.Listening())
        return result;
    result.started = true;
    UseSimulatedBus(nodes, dir.path(), 2000);

    std::vector<std::unique_ptr<VNetNode>> project;
    NodeSelection selection;
    for (int id = setup.firstId; id <= setup.lastId; ++id) {
        project.push_back(MakeProjectNode(static_cast<uint8_t>(id), setup.pdos, setup.objects));
        selection.entries[id] = {1, 0, project.back().get()};
        result.entries += ExpectedWrites(*project.back()).size();
    }
    VDownloadRun run(&selection, true, [](const std::string&) {});
    result.seconds = RunAfterMasterStart(run);
    nodes.Finish();
    for (const auto& n : project) {
        const auto id = static_cast<uint8_t>(n->GetNodeId().GetId());
        result.exactNodes += nodes.Received(id) == ExpectedWrites(*n) ? 1 : 0;
    }
    const VDownloadSummary& s = run.Summary();
    result.written = s.written;
    result.failed = s.failed;
    result.nodesDropped = s.nodesDropped;
    return result;
}
