// Throughput of the master library's SDO engine:
//  1. one client downloads 1 MB by segmented SDO to a simulated node on the
//     in-process bus, with the clock running free;
//  2. 10,000 expedited downloads to a simulated node in another process over
//     the virtual bus.
// Prints bytes, frames and transfers per second.

#include "include/canopen/canopen_defs.h"
#include "libs/qbxdrv/qbxdrv.h"
#include "master/frames/canq.h"
#include "master/coa/nodemast.h"
#include "master/services/sdo.h"
#include "master_rig.h"
#include "sim_node.h"
#include "virtual_buses.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zelsim;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint8_t kNode = 10;
constexpr uint16_t kDomain = 0x2000;
constexpr uint32_t kMegabyte = 1024 * 1024;
constexpr int kExpeditedCount = 10000;
constexpr int kVirtualBus = zeltest::kBenchMasterSdoBus;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

int InProcessDownload() {
    VRigOptions o;
    o.fakeClock = false;
    o.bus = 1;
    VMasterRig rig(o);
    if (!rig.Ok()) {
        std::printf("in-process: master did not start\n");
        return 1;
    }
    VSimNode& node = rig.AddNode(kNode);
    node.Dictionary().AddDomain(kDomain, 0, VSimAccess::ReadWrite, {}, 2 * kMegabyte);
    VRigBuffer buf;
    std::vector<uint8_t> data(kMegabyte);
    std::mt19937 gen(7);
    for (auto& b : data)
        b = static_cast<uint8_t>(gen());
    buf.Set(data);
    buf.sdo.index = kDomain;
    uint16_t ch = rig.Open(kNode, buf);
    uint64_t frames0 = rig.Bus().FrameCount();
    auto t0 = Clock::now();
    if (!sdo_StartDownload(ch)) {
        std::printf("in-process: download did not start\n");
        return 1;
    }
    while (rig.EndsOf(ch).empty())
        rig.PumpOnce();
    auto t1 = Clock::now();
    uint64_t frames = rig.Bus().FrameCount() - frames0;
    bool ok = rig.EndsOf(ch).back() == kSdoStDownloadDone && node.LastDownload() == data;
    double s = Seconds(t0, t1);
    std::printf("in-process bus, 1 MB segmented download: %s, %.3f s, %.0f bytes/s, %llu frames, "
                "%.0f frames/s\n",
                ok ? "ok" : "FAILED", s, kMegabyte / s, static_cast<unsigned long long>(frames),
                frames / s);
    return ok ? 0 : 1;
}

/// The node process: a simulated node behind a driver channel of the virtual bus.
[[noreturn]] void NodeProcess(uint32_t kbit) {
    char block[kQbxInterfaceTextSize] = {};
    std::snprintf(block, sizeof block, "virtual:%d", kVirtualBus);
    qbxSetInterface(block, "bench node", 0);
    if (!qbxBoardInit())
        _exit(2);
    int32_t h = qbxLock();
    if (!h || !qbxMeasureInit(h, kbit * 1000) || !qbxMeasureStart(h))
        _exit(2);
    VSimClock clock;
    VSimNode node(kNode, clock, kbit * 1000);
    node.Dictionary().AddNumber(kDomain, 1, VSimAccess::ReadWrite, 4, 0);
    node.Dictionary().AddNumber(kDomain, 2, VSimAccess::ReadWrite, 4, 0);
    node.SetSink([h](const QbxFrame& f) {
        while (!qbxSendMessage(h, &f) && qbxError(h) == kQbxErrBusy)
            std::this_thread::yield();
    });
    node.PowerOn();
    auto idleSince = Clock::now();
    for (;;) {
        QbxFrame f;
        if (qbxGetMessage(h, &f)) {
            node.OnFrame(f);
            idleSince = Clock::now();
            continue;
        }
        if (Seconds(idleSince, Clock::now()) > 10)
            _exit(0);
        std::this_thread::yield();
    }
}

bool gEnded = false;
uint32_t gEnd = 0;

int VirtualExpedited() {
    uint32_t kbit = 1001 + 2 * (std::random_device{}() % 400); // a rate of this run only
    pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0)
        NodeProcess(kbit);

    char block[kQbxInterfaceTextSize] = {};
    std::snprintf(block, sizeof block, "virtual:%d", kVirtualBus);
    int32_t h = 0;
    bool up = nm_BoardInit(0, block, "bench master") && nm_SelectPollMode(kNmPollBoth) &&
              (h = nm_Lock()) != 0 && nm_MeasureInit(nullptr, kbit, h) &&
              nm_SetMainTimer(nullptr, 55, kNmTimerWindows) &&
              nm_SdoInit(
                  [](uint32_t status, uint16_t) {
                      if (status == kSdoStDownloadDone || status == kSdoStFailed ||
                          status == kSdoStAborted) {
                          gEnded = true;
                          gEnd = status;
                      }
                      return 1;
                  },
                  4000, 0) &&
              nm_MeasureStart(h);
    nm_SetReceiveMode(kRxModeUnregistered);
    uint8_t value[4] = {};
    SdoData sdo{value, 4, 4, kDomain, 1};
    int ch = up ? nm_SdoOpen(&sdo, 0, h, kNode) : 0;
    int done = 0, failed = 0;
    Clock::time_point t0, t1;
    if (ch > 0) {
        // wait until the node process listens: the first transfer is retried until it answers
        auto wait = Clock::now();
        do {
            gEnded = false;
            nm_SdoDownload(static_cast<uint16_t>(ch));
            auto sent = Clock::now();
            while (!gEnded && Seconds(sent, Clock::now()) < 0.2) {
                nm_PollReceive();
                nm_IdleTick(nullptr);
            }
            if (!gEnded)
                nm_SdoAbort(static_cast<uint16_t>(ch));
        } while ((!gEnded || gEnd != kSdoStDownloadDone) && Seconds(wait, Clock::now()) < 10);
        t0 = Clock::now();
        for (int i = 0; i < kExpeditedCount; ++i) {
            std::memcpy(value, &i, 4);
            sdo.length = 4;
            sdo.subIndex = static_cast<uint8_t>(1 + i % 2);
            gEnded = false;
            if (!nm_SdoDownload(static_cast<uint16_t>(ch))) {
                ++failed;
                continue;
            }
            while (!gEnded) {
                nm_PollReceive();
                nm_IdleTick(nullptr);
            }
            (gEnd == kSdoStDownloadDone ? done : failed)++;
        }
        t1 = Clock::now();
    }
    nm_SdoExit();
    nm_KillMainTimer();
    if (h)
        nm_Unlock(h);
    nm_ShutDown();
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
    if (ch <= 0) {
        std::printf("virtual bus: master did not start\n");
        return 1;
    }
    double s = Seconds(t0, t1);
    std::printf("virtual bus between two processes, %d expedited downloads: %d ok, %d failed, "
                "%.3f s, %.0f transfers/s\n",
                kExpeditedCount, done, failed, s, done / s);
    return failed == 0 ? 0 : 1;
}

} // namespace

int main() {
    int rc = InProcessDownload();
    rc |= VirtualExpedited();
    return rc;
}
