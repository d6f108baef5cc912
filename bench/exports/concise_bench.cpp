// Benchmark: the concise binary of a network of 127 nodes, each with 8 PDOs of
// 4 mapping entries and 120 other objects of the common data types, made and
// written into the all-nodes file. Prints the time, the entries and the bytes.
// Target: under 100 ms.
// Usage: bench_exports_concise [directory] (default: a temporary one).

#include "base/seams/node_diagram.h"
#include "exports/concise/concise_files.h"
#include "model/channel/channel.h"
#include "model/node/netnode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

bool IsNodeEdition() {
    return false;
}

namespace {

constexpr int kNodes = 127;
constexpr int kPdos = 8;
constexpr int kMapped = 4;
constexpr int kObjects = 120;
constexpr int kRuns = 5;
constexpr double kTargetMs = 100.0;

std::string Hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

VChannel* Var(VNetNode& node, uint16_t index, int sub, const std::string& value, uint32_t type) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetAccessType(kAccessRW);
    ch->SetValue(type, value);
    ch->SetName("v");
    ch->SetPdoMapping(0);
    node.InsertObject(ch);
    return ch;
}

void Record(VNetNode& node, uint16_t index) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, 0, false);
    ch->SetObjectType(kOTRecord);
    ch->SetName("rec");
    ch->SetPdoMapping(0);
    node.AddObject(ch);
}

std::unique_ptr<VNetNode> MakeNode(uint16_t id) {
    auto node = std::make_unique<VNetNode>(id);
    node->SetNodeId(id);
    for (int p = 0; p < kPdos; ++p) {
        const bool rx = p < kPdos / 2;
        const auto comm = static_cast<uint16_t>((rx ? 0x1400 : 0x1800) + p % (kPdos / 2));
        const auto map = static_cast<uint16_t>(comm + 0x200);
        Record(*node, comm);
        Var(*node, comm, 1, Hex((rx ? 0x200u : 0x180u) + 0x100u * (p % 4) + id), 7);
        Var(*node, comm, 2, "254", 5);
        Var(*node, comm, 5, "100", 6);
        Record(*node, map);
        Var(*node, map, 0, std::to_string(kMapped), 5);
        for (int k = 1; k <= kMapped; ++k)
            Var(*node, map, k, Hex(uint32_t(0x6000 + p) << 16 | k << 8 | 8), 7);
    }
    const uint32_t types[] = {5, 6, 7, 4, 8, 9, 10, 27};
    const char* values[] = {"1", "0x1234", "0x12345678", "-5", "1.5", "name", "01 02 03", "7"};
    for (int i = 0; i < kObjects; ++i)
        Var(*node, static_cast<uint16_t>(0x2000 + i), -1, values[i % 8], types[i % 8]);
    return node;
}

} // namespace

int main(int argc, char** argv) {
    const fs::path dir =
        argc > 1 ? fs::path(argv[1])
                 : fs::temp_directory_path() / ("bench_concise_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::unique_ptr<VNetNode>> nodes;
    for (int i = 1; i <= kNodes; ++i)
        nodes.push_back(MakeNode(static_cast<uint16_t>(i)));
    NodeDiagramServices().mVisitNodes = [&](const std::function<void(VChannelOwner*)>& f) {
        for (auto& n : nodes)
            f(n.get());
    };
    const fs::path file = dir / "CONCISE.BIN";
    double best = 1e9;
    bool written = true;
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        written = ExportConciseBinary(file) && written;
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    const auto bytes = written ? fs::file_size(file) : 0;
    std::printf("nodes: %d, entries per node: %d\n", kNodes, kPdos * (4 + kMapped + 2) + kObjects);
    std::printf("concise binary of all nodes: %.1f ms (best of %d), %llu bytes\n", best, kRuns,
                static_cast<unsigned long long>(bytes));
    if (argc <= 1)
        fs::remove_all(dir);
    NodeDiagramServices().mVisitNodes = nullptr;
    std::printf("target: concise binary of 127 nodes under 100 ms: %s\n",
                written && best < kTargetMs ? "met" : "not met");
    return written ? 0 : 1;
}
