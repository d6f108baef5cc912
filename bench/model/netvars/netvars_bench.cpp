// Benchmark of packing a node's network variables again: a profile-405 node with 3,000
// (or the count given) scattered variables (built, not run by ctest). Prints the times, a
// checksum of the layout reached, and the target line.

#include "model/channel/channel.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"
#include "model/node/object_sections.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

VChannel* AddVar(VNetNode& node, uint16_t index, int sub, const std::string& value, uint32_t type,
                 int32_t access, uint8_t mappable) {
    auto* ch = new VChannel(&node);
    ch->SetIndexSubIndex(index, static_cast<uint8_t>(sub < 0 ? 0 : sub), sub >= 0);
    ch->SetAccessType(access);
    ch->SetValue(type, value);
    ch->SetName("v" + std::to_string(index) + "_" + std::to_string(sub));
    ch->SetPdoMapping(mappable);
    node.InsertObject(ch);
    return ch;
}

/// A checksum of every entry's key and name, so that two builds can be compared.
uint64_t LayoutChecksum(const VNetNode& node) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    VNetNodeChListIterator it(node, false, true, false, true);
    while (VChannel* c = it.Next()) {
        mix(c->GetIndex());
        mix(c->HasSubIndex() ? c->GetSubIndex() + 1u : 0u);
        for (char ch : c->GetName())
            mix(static_cast<unsigned char>(ch));
    }
    return h;
}

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 3000;
    // "size": a node of another profile whose default segments overlap (packed by size).
    const bool bySize = argc > 2 && std::string(argv[2]) == "size";
    VNetNode node(4);
    node.GetHeader()->mDynamicChannelsSupported = 1;
    AddVar(node, 0x1000, -1, bySize ? "0x191" : "0x195", 7, kAccessRO, 0);
    node.GetNetVarDescription().InstallDefault(!bySize);
    std::mt19937 rng(42);
    const uint32_t types[] = {5, 6, 7, 2, 3, 4};
    for (int i = 0; i < count; ++i) {
        const uint32_t type = types[rng() % 6];
        const bool producer = rng() % 2 == 0;
        const auto seg = [&] {
            for (int s = 0; s < node.GetDynamicSegmentCount(); ++s) {
                VDynChannelSegment d = node.GetDynamicSegment(s);
                if (d.mDataType == type && d.mDirection == (producer ? 1 : 0))
                    return d;
            }
            return VDynChannelSegment{};
        }();
        const auto index = static_cast<uint16_t>(seg.mFirstIndex + rng() % 64);
        AddVar(node, index, 1 + static_cast<int>(rng() % 200), "0", type,
               producer ? kAccessRO : kAccessWO, 1);
    }
    const auto start = std::chrono::steady_clock::now();
    node.ArrangeNetVars();
    const double first =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto again = std::chrono::steady_clock::now();
    node.ArrangeNetVars();
    const double second =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count();
    std::printf("%d variables: first arrangement %.3f s, second (nothing to move) %.3f s\n", count,
                first, second);
    std::printf("layout checksum: %016llx\n",
                static_cast<unsigned long long>(LayoutChecksum(node)));
    std::printf("target: re-packing %d scattered network variables under 100 ms: %s\n", count,
                first < 0.100 ? "met" : "not met");
    return 0;
}
