// Benchmark of packing a node's network variables again: a profile-405 node with
// scattered variables and PDO mappings pointing at them (built, not run by ctest).

#include "model/channel/channel.h"
#include "model/netvars/netvar_description.h"
#include "model/node/netnode.h"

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

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    VNetNode node(4);
    node.GetHeader()->mDynamicChannelsSupported = 1;
    AddVar(node, 0x1000, -1, "0x195", 7, kAccessRO, 0);
    node.GetNetVarDescription().InstallDefault(true);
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
    return 0;
}
