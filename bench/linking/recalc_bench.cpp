// Benchmark: a network of 127 nodes made from the real device files whose
// mapping is configurable, each node in 20 links (10 objects it sends, 5 to
// each of the next two nodes, and 10 it receives), recalculated several times.
// Prints the time of the first run (fresh nodes), the median of the runs after
// it (nodes holding the written PDOs) and the time of the rebuild of the links
// from the nodes. Target: a recalculation in under 100 ms. The shared device
// files are found through ZEL_SHARED_EDS_DIR or beside the source tree. Usage:
// bench_linking_recalc [runs]; ZEL_BENCH_SHOW_REPORT=1 prints the first report shown.

#include "base/reports/report.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "linking/netaccess/link_network.h"
#include "linking/nodelink/node_link.h"
#include "linking/recalc/recalc.h"
#include "model/channel/channel.h"
#include "model/channel/channel_value.h"
#include "model/channel/chlist.h"
#include "model/commrules/pdo_number.h"
#include "model/node/netnode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kNodes = 127;
constexpr int kSendersPerPartner = 5; ///< to each of the next two nodes
constexpr int kRuns = 9;
constexpr uint32_t kMaxBits = 16; ///< linked objects of at most this size, so the PDOs carry them
constexpr double kTargetMs = 100.0;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class BenchNetwork : public VLinkNetwork {
public:
    void ForEachNode(const std::function<void(VChannelOwner&)>& visit) override {
        for (auto& n : mNodes)
            visit(*n);
    }
    std::vector<std::unique_ptr<VNetNode>> mNodes;
};

/// Plain mappable variables of at most kMaxBits outside the PDO objects, in key order.
std::vector<VChannel*> Mappable(const VNetNode& node, bool senders) {
    std::vector<VChannel*> out;
    VChannelListIter it(node.GetObjects(), true, true, true, false);
    while (VChannel* c = it.Next()) {
        if (c->GetElements() || c->GetIndex() < 0x2000)
            continue;
        const uint32_t bits = GetBitLength(c->GetDataType());
        if (bits == 0 || bits > kMaxBits || VChannel::IsSender(c, nullptr) != senders)
            continue;
        out.push_back(c);
    }
    // The smallest first, so that the PDOs can carry every link.
    std::stable_sort(out.begin(), out.end(), [](const VChannel* a, const VChannel* b) {
        return GetBitLength(a->GetDataType()) < GetBitLength(b->GetDataType());
    });
    return out;
}

fs::path EdsDir() {
    if (const char* env = std::getenv("ZEL_SHARED_EDS_DIR"))
        return env;
    return ZEL_BENCH_EDS_DIR;
}

/// The device files whose mapping is configurable and that send and receive enough.
std::vector<fs::path> UsableFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".eds" && ext != ".dcf")
            continue;
        VNetNode node(1);
        if (node.LoadFile(e.path().string()) != 1 || node.MapFac().GetFac() == 0)
            continue;
        VPDONumber n;
        n.ReadFromNode(node);
        if (n.mRxTotal < 2 || n.mTxTotal < 2)
            continue;
        if (Mappable(node, true).size() < 2 * kSendersPerPartner ||
            Mappable(node, false).size() < 2 * kSendersPerPartner)
            continue;
        out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // Optional argument: the number of runs (at least 2).
    const int runs = argc > 1 ? std::max(2, std::atoi(argv[1])) : kRuns;
    const fs::path dir = EdsDir();
    const std::vector<fs::path> files = UsableFiles(dir);
    if (files.empty()) {
        std::fprintf(stderr, "no usable device files in %s\n", dir.string().c_str());
        return 1;
    }
    InstallPdoLinking();
    BenchNetwork net;
    for (int i = 0; i < kNodes; ++i) {
        auto node = std::make_unique<VNetNode>(static_cast<uint16_t>(i + 1));
        node->LoadFile(files[static_cast<size_t>(i) % files.size()].string());
        net.mNodes.push_back(std::move(node));
    }
    SetLinkNetwork(&net);
    // No dialogs: reports stay unseen, questions are answered No, messages go to stderr.
    int shown = 0;
    LinkServices().mShowReport = [&shown](VReport& r) {
        if (shown++ == 0 && std::getenv("ZEL_BENCH_SHOW_REPORT"))
            std::fputs(r.GetText().c_str(), stderr);
    };
    LinkServices().mConfirmReport = [](VReport&) { return true; };
    LinkServices().mRedrawNetwork = nullptr;
    LinkServices().mAsk = [](int, const std::string&) { return false; };
    LinkServices().mMessage = [](int, const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
    };
    const fs::path project =
        fs::temp_directory_path() / ("zel_bench_linking_" + std::to_string(::getpid()));
    fs::create_directories(project);
    LinkServices().mProjectDirectory = [project] { return project; };

    // Node i sends 5 objects to node i+1 and 5 to node i+2, each to a receiver not linked yet;
    // an object that found no partner in node i+1 may still go to node i+2, and when the
    // objects run short one is sent to both nodes.
    VCnxnMgr mgr;
    std::set<const VChannel*> used;
    int links = 0;
    for (int i = 0; i < kNodes; ++i) {
        const std::vector<VChannel*> senders = Mappable(*net.mNodes[static_cast<size_t>(i)], true);
        std::set<const VChannel*> sending;
        for (int step = 1; step <= 2; ++step) {
            const VNetNode& to = *net.mNodes[static_cast<size_t>((i + step) % kNodes)];
            const std::vector<VChannel*> receivers = Mappable(to, false);
            int made = 0;
            for (bool reuse : {false, true}) {
                for (VChannel* s : senders) {
                    if (made == kSendersPerPartner)
                        break;
                    if (sending.count(s) != (reuse ? 1u : 0u))
                        continue;
                    for (VChannel* r : receivers) {
                        if (used.count(r) || !VChannel::CanConnect(s, r) ||
                            !VChannel::IsSender(s, r))
                            continue;
                        used.insert(r);
                        sending.insert(s);
                        mgr.Add(new VCnxn(s, r, VPDOTransmissionType(), 3));
                        ++links;
                        ++made;
                        break;
                    }
                }
            }
            if (made < kSendersPerPartner)
                std::fprintf(stderr, "node %d links only %d objects into node %d\n", i + 1, made,
                             (i + step) % kNodes + 1);
        }
    }

    VReport report;
    int entries = 0;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto t0 = Clock::now();
        entries = Recalculate(mgr, report, {});
        times.push_back(Ms(Clock::now() - t0));
    }
    const double first = times.front();
    std::vector<double> later(times.begin() + 1, times.end());
    std::sort(later.begin(), later.end());
    const double median = later[later.size() / 2];

    const auto r0 = Clock::now();
    mgr.RebuildFromNodes(report);
    const double rebuild = Ms(Clock::now() - r0);

    std::printf("network: %d nodes from %zu device files, %d links (%zu after the rebuild)\n",
                kNodes, files.size(), links, mgr.GetCount());
    std::printf("recalculation: first %.2f ms, median of %d later runs %.2f ms (best %.2f ms), "
                "%d report entries\n",
                first, runs - 1, median, later.front(), entries);
    std::printf("rebuild from the nodes: %.2f ms\n", rebuild);
    std::printf("target: recalculation under %.0f ms: %s\n", kTargetMs,
                std::max(first, median) < kTargetMs ? "met" : "NOT met");
    SetLinkNetwork(nullptr);
    LinkServices().mProjectDirectory = nullptr;
    LinkServices().mShowReport = nullptr;
    LinkServices().mConfirmReport = nullptr;
    LinkServices().mRedrawNetwork = nullptr;
    LinkServices().mAsk = nullptr;
    LinkServices().mMessage = nullptr;
    std::error_code ec;
    fs::remove_all(project, ec);
    return 0;
}
