// Pace of the online pump: one simulated node in another process on the
// virtual bus, whose every answer comes 200 us after its request, takes a
// configuration download of about 1,000 entries. One transfer is in flight at
// a time, so the rate shows how soon the pump takes each answer. Prints
// entries per second from the moment the master runs to the end.

#include "download_bench.h"
#include "virtual_buses.h"

#include <cstdio>

namespace {

constexpr int kNode = 5;
constexpr int kPdos = 1;
constexpr int kObjects = 994; // with the PDOs and 0x1017: about 1,000 entries
constexpr int kAnswerDelayUs = 200;
constexpr double kTargetEntriesPerSecond = 3000;

} // namespace

int main() {
    const VDownloadBenchSetup setup{.bus = zeltest::kBenchPaceBus,
                                    .firstId = kNode,
                                    .lastId = kNode,
                                    .pdos = kPdos,
                                    .objects = kObjects,
                                    .answerDelayUs = kAnswerDelayUs};
    const VDownloadBenchResult r = RunDownloadBench(setup);
    if (!r.started) {
        std::printf("simulated node did not start\n");
        std::printf("target: one node answering after 200 us takes 3000 entries/s: not met\n");
        return 1;
    }
    const bool exact = r.exactNodes == 1;
    std::printf("one node answering %d us after each request, %zu entries, over the virtual bus "
                "into another process\n",
                kAnswerDelayUs, r.entries);
    std::printf("written %u, failed %u, the node received exactly its list: %s\n", r.written,
                r.failed, exact ? "yes" : "no");
    std::printf("download %.3f s after the master ran: %.0f entries/s\n", r.seconds,
                r.EntriesPerSecond());
    const bool met = r.EntriesPerSecond() >= kTargetEntriesPerSecond && r.failed == 0 && exact;
    std::printf("target: one node answering after 200 us takes 3000 entries/s: %s\n",
                met ? "met" : "not met");
    return 0;
}
