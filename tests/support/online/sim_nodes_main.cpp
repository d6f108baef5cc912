// Simulated nodes in a process of their own on a virtual bus: each is the twin
// of a project node built by MakeProjectNode and accepts the objects of its
// configuration download. On SIGTERM (or after 60 s without a frame) the
// program writes every write each node received, in order, into the report.
// Every node also answers the identity objects a network scan reads.
//
//   zel_sim_nodes BUS KBIT FIRST_ID LAST_ID PDOS OBJECTS REPORT [SILENT_ID] [OPTION...]
//
// Options: "typed" gives every node one object of each basic data type
// (TypedObjects); "lss=ID" adds an LSS slave with node id ID and the address
// kSimLssAddress, "lsssilent" makes it hear without answering. Every frame the
// program hears or sends goes into REPORT.frames with the bit rate it came at, and the
// LSS slave's stored configuration after it (FormatHeard). When the LSS slave
// switches its bit rate, the program follows it.
// "manager=ID" makes node ID also a configuration manager (AddManagerObjects).
//
// "eds=PATH" gives each node the entries of that device file with their values
// instead, and it answers reads of them; "delay=US" delays every frame sent.
//
// It creates REPORT.ready once it listens on the bus.

#include "download_support.h"
#include "od_support.h"
#include "scan_support.h"
#include "sim_extras.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "sim_lss.h"
#include "sim_node.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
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
    bool typed = false, lssSilent = false;
    int lssId = 0, manager = 0;
    std::string eds;
    long delayUs = 0;
    for (int i = 9; i < argc; ++i) {
        if (std::strcmp(argv[i], "typed") == 0)
            typed = true;
        else if (std::strcmp(argv[i], "lsssilent") == 0)
            lssSilent = true;
        else if (std::strncmp(argv[i], "lss=", 4) == 0)
            lssId = std::atoi(argv[i] + 4);
        else if (std::strncmp(argv[i], "manager=", 8) == 0)
            manager = std::atoi(argv[i] + 8);
        else if (std::strncmp(argv[i], "eds=", 4) == 0)
            eds = argv[i] + 4;
        else if (std::strncmp(argv[i], "delay=", 6) == 0)
            delayUs = std::atol(argv[i] + 6);
    }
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
    VSimLssNode* lss = nullptr;
    std::vector<VHeardFrame> heard;
    uint32_t rate = kbit * 1000;
    auto place = [&](std::unique_ptr<VSimNode> sim, uint8_t id) {
        RecordWrites(sim->Dictionary(), received[id]);
        if (typed)
            AddTypedObjects(sim->Dictionary());
        sim->SetSink([h, &heard, &rate, delayUs](const QbxFrame& f) {
            // Waited out closely: a sleep would add the timer's slack to every answer.
            if (delayUs > 0) {
                const auto until =
                    std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
                while (std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            }
            heard.push_back({rate / 1000, f, true});
            while (!qbxSendMessage(h, &f) && qbxError(h) == kQbxErrBusy)
                std::this_thread::yield();
        });
        nodes.push_back(std::move(sim));
    };
    for (int id = first; id <= last; ++id) {
        auto sim = std::make_unique<VSimNode>(static_cast<uint8_t>(id), clock, kbit * 1000);
        if (!eds.empty()) {
            VNetNode twin;
            twin.SetNodeId(static_cast<uint16_t>(id));
            if (twin.LoadFile(eds) != 1)
                return 4;
            FillDictionaryFromNode(sim->Dictionary(), twin);
        } else {
            auto twin = MakeProjectNode(static_cast<uint8_t>(id), pdos, objects);
            AddScanIdentity(sim->Dictionary(), static_cast<uint8_t>(id));
            AcceptWrites(sim->Dictionary(), ExpectedWrites(*twin));
            // Store and restore take their signatures (the network-management sheet).
            for (uint16_t index : {0x1010, 0x1011})
                for (uint8_t sub = 1; sub <= 3; ++sub)
                    sim->Dictionary().AddNumber(index, sub, VSimAccess::ReadWrite, 4, 1);
        }
        if (id == manager)
            AddManagerObjects(sim->Dictionary());
        sim->SetSilent(id == silent);
        place(std::move(sim), static_cast<uint8_t>(id));
    }
    if (lssId > 0) {
        auto sim = std::make_unique<VSimLssNode>(static_cast<uint8_t>(lssId), clock, kSimLssAddress,
                                                 kbit * 1000);
        AddScanIdentity(sim->Dictionary(), static_cast<uint8_t>(lssId));
        AddIdentity(sim->Dictionary(), kSimLssAddress);
        sim->SetLssSilent(lssSilent);
        lss = sim.get();
        place(std::move(sim), static_cast<uint8_t>(lssId));
    }
    for (auto& n : nodes)
        n->PowerOn();
    std::ofstream(report + ".ready") << "ready\n";

    const auto start = std::chrono::steady_clock::now();
    auto idleSince = start;
    while (!gStop) {
        const auto now = std::chrono::steady_clock::now();
        clock.Set(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count()));
        for (auto& n : nodes)
            n->Poll();
        // The LSS slave has switched to a new bit rate: the bus goes with it.
        if (lss && lss->BitRate() != rate && lss->BitRate() != 0) {
            rate = lss->BitRate();
            qbxMeasureStop(h);
            qbxMeasureInit(h, rate);
            qbxMeasureStart(h);
        }
        QbxFrame f;
        if (qbxGetMessage(h, &f)) {
            heard.push_back({rate / 1000, f, false});
            for (auto& n : nodes)
                n->OnFrame(f);
            idleSince = now;
            continue;
        }
        if (now - idleSince > std::chrono::seconds(60))
            break;
        // The next request is waited for on the bus's descriptor (slept for without one).
        if (qbxWaitForMessage(h, 1) < 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    std::ofstream out(report + ".part");
    for (const auto& [id, writes] : received)
        out << FormatWrites(id, writes);
    out.close();
    std::ofstream frames(report + ".frames");
    frames << FormatHeard(heard, lss ? lss->StoredNodeId() : 0xFF,
                          lss ? lss->StoredBitIndex() : 0xFF);
    frames.close();
    std::rename((report + ".part").c_str(), report.c_str());
    qbxUnlock(h);
    qbxShutDown();
    return 0;
}
