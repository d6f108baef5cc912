// Benchmark of the network diagram: 127 node boxes in 16 groups laid out,
// hit-tested at random points and drawn whole into a recording device.
// Prints each figure, then one line per target.

#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/group/group.h"
#include "diagram/network/network.h"
#include "diagram/nodecfg/nodecfg.h"
#include "recording_dc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNodes = 127;
constexpr int kGroups = 16;
constexpr int kHitTests = 10000;
constexpr int kRuns = 50;
constexpr double kLayoutTargetMs = 5.0;
constexpr double kDrawTargetMs = 5.0;
constexpr double kHitTargetUs = 10.0;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// The network: the root and 15 further groups, the nodes spread over them in turn.
void BuildNetwork() {
    CreateDefaultNetwork(); // the root with one node
    for (int g = 1; g < kGroups; ++g)
        gIS->mRoot->AppendGroup();
    std::vector<VDisplayableObject*> groups;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        if (o.AsGroup())
            groups.push_back(&o);
        return 0;
    });
    for (int n = 1; n < kNodes; ++n)
        AppendNodeToGroup(groups[static_cast<size_t>(n % kGroups)]);
    uint16_t id = 1;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
        if (VDAOGBFunctionBlock* box = o.AsNodeBox()) {
            box->GetNodeConfiguration()->GetNetNode().SetNodeId(id++);
            box->UpdateFromConfiguration();
        }
        return 0;
    });
}

} // namespace

int main() {
    InstallDiagram();
    zeltest::RecordingDC dc;
    BuildNetwork();
    gIS->mDevice = &dc;
    int boxes = 0;
    gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) { return o.CountNode(boxes); });

    std::vector<double> layouts;
    for (int r = 0; r < kRuns; ++r) {
        const auto t0 = Clock::now();
        LayoutNetwork();
        layouts.push_back(Ms(Clock::now() - t0));
    }
    gIS->mRoot->RefreshAll();
    const ui::Rect extent = gIS->mRoot->GetExtent();

    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> xs(extent.left, extent.right);
    std::uniform_int_distribution<int32_t> ys(extent.top, extent.bottom);
    std::vector<ui::Point> points(kHitTests);
    for (ui::Point& p : points)
        p = {xs(random), ys(random)};
    int hits = 0;
    const auto h0 = Clock::now();
    for (const ui::Point& p : points) {
        const VMouseRecord move{p, kMouseMove};
        gIS->mRoot->ForEachUntil([&](VDisplayableObject& o) {
            VDActiveObject* a = o.AsActive();
            if (a && a->HitTest(move.mPoint)) {
                ++hits;
                return 1;
            }
            return 0;
        });
    }
    const double hitUs = Ms(Clock::now() - h0) * 1000.0 / kHitTests;

    std::vector<double> draws;
    size_t records = 0;
    for (int r = 0; r < kRuns; ++r) {
        dc.Clear();
        const auto t0 = Clock::now();
        gIS->mRoot->Draw(extent);
        draws.push_back(Ms(Clock::now() - t0));
        records = dc.Records().size();
    }

    const double layout = Median(layouts);
    const double draw = Median(draws);
    std::printf("network: %d node boxes in %d groups, extent %d x %d\n", boxes, kGroups,
                extent.Width(), extent.Height());
    std::printf("layout of the whole tree: median %.3f ms of %d runs (first %.3f ms)\n", layout,
                kRuns, layouts.front());
    std::printf("hit tests: %d at random points, %.3f us each, %d on a box or group\n", kHitTests,
                hitUs, hits);
    std::printf("full drawing: median %.3f ms of %d runs, %zu drawing calls\n", draw, kRuns,
                records);
    std::printf("target: layout under 5 ms: %s\n", layout < kLayoutTargetMs ? "met" : "not met");
    std::printf("target: full drawing under 5 ms: %s\n", draw < kDrawTargetMs ? "met" : "not met");
    std::printf("target: hit test under 10 us: %s\n", hitUs < kHitTargetUs ? "met" : "not met");
    gIS->mDevice = nullptr;
    DeleteNetwork();
    UninstallDiagram();
    return 0;
}
