// Simulated nodes in a process of their own on a virtual bus: each is the twin
// of a project node built by MakeProjectNode and accepts the objects of its
// configuration download. On SIGTERM (or after 60 s without a frame) the
// program writes every write each node received, in order, into the report.
// Every node also answers the identity objects a network scan reads.
//
//   zel_sim_nodes BUS KBIT FIRST_ID LAST_ID PDOS OBJECTS REPORT [SILENT_ID]
//
// It creates REPORT.ready once it listens on the bus.

#include "download_support.h"
#include "scan_support.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "sim_node.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

using namespace zelsim;

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr, "usage: %s BUS KBIT FIRST LAST PDOS OBJECTS REPORT [SILENT]\n",
                     argv[0]);
        return 2;
    }
    const int bus = std::atoi(argv[1]);
    const uint32_t kbit = static_cast<uint32_t>(std::atoi(argv[2]));
    const int first = std::atoi(argv[3]), last = std::atoi(argv[4]);
    const int pdos = std::atoi(argv[5]), objects = std::atoi(argv[6]);
    const std::string report = argv[7];
    const int silent = argc > 8 ? std::atoi(argv[8]) : 0;
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    char block[kQbxInterfaceTextSize] = {};
    std::snprintf(block, sizeof block, "virtual:%d", bus);
    qbxSetInterface(block, "simulated nodes", 0);
    if (!qbxBoardInit())
        return 3;
    int32_t h = qbxLock();
    if (!h || !qbxMeasureInit(h, kbit * 1000) || !qbxMeasureStart(h))
        return 3;

    VSimClock clock;
    std::vector<std::unique_ptr<VSimNode>> nodes;
    std::map<uint8_t, std::vector<VWrite>> received;
    for (int id = first; id <= last; ++id) {
        auto twin = MakeProjectNode(static_cast<uint8_t>(id), pdos, objects);
        auto sim = std::make_unique<VSimNode>(static_cast<uint8_t>(id), clock, kbit * 1000);
        AddScanIdentity(sim->Dictionary(), static_cast<uint8_t>(id));
        AcceptWrites(sim->Dictionary(), ExpectedWrites(*twin));
        // Store and restore take their signatures (the network-management sheet).
        for (uint16_t index : {0x1010, 0x1011})
            for (uint8_t sub = 1; sub <= 3; ++sub)
                sim->Dictionary().AddNumber(index, sub, VSimAccess::ReadWrite, 4, 1);
        RecordWrites(sim->Dictionary(), received[static_cast<uint8_t>(id)]);
        sim->SetSilent(id == silent);
        sim->SetSink([h](const QbxFrame& f) {
            while (!qbxSendMessage(h, &f) && qbxError(h) == kQbxErrBusy)
                std::this_thread::yield();
        });
        nodes.push_back(std::move(sim));
    }
    for (auto& n : nodes)
        n->PowerOn();
    std::ofstream(report + ".ready") << "ready\n";

    auto idleSince = std::chrono::steady_clock::now();
    while (!gStop) {
        QbxFrame f;
        if (qbxGetMessage(h, &f)) {
            for (auto& n : nodes)
                n->OnFrame(f);
            idleSince = std::chrono::steady_clock::now();
            continue;
        }
        if (std::chrono::steady_clock::now() - idleSince > std::chrono::seconds(60))
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    std::ofstream out(report + ".part");
    for (const auto& [id, writes] : received)
        out << FormatWrites(id, writes);
    out.close();
    std::rename((report + ".part").c_str(), report.c_str());
    qbxUnlock(h);
    qbxShutDown();
    return 0;
}
