#pragma once
// For the online benchmarks: the access object pointed at the simulated nodes'
// virtual bus, and an online run (a download or a scan, anything with
// registerEvents, OnEvent and Run) timed from the moment the master runs to the
// run's end.

#include "base/gconfig/global_configuration.h"
#include "base/seams/configuration_services.h"
#include "base/seams/msgbox.h"
#include "master/coa/coaevent.h"
#include "online/access/co_master.h"
#include "sim_nodes_process.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace zelsim {

/// Points the access object at the simulated nodes' virtual bus and bit rate with that SDO
/// time-out (an application INI in `dir`), and answers the start query with OK.
inline void UseSimulatedBus(const VSimNodesProcess& nodes, const std::filesystem::path& dir,
                            uint32_t sdoTimeoutMs) {
    const auto ini = dir / "ZELAPP.INI";
    std::ofstream(ini) << "[CanInterface]\nFile=virtual:" << nodes.Options().bus
                       << "\n[Options]\nTimeOut=" << sdoTimeoutMs << "\n";
    ConfigurationServices().mApplicationIni = [ini] { return ini; };
    gGlobalConfiguration->GetNetConfig().SetBaudrate(nodes.Options().kbit);
    MessageBoxServices().mShow = [](const VMessage&) { return 1; };
}

/// Runs `run` with its events taken here; the seconds after the master ran (0 when it never
/// ran).
template <class Run> double RunAfterMasterStart(Run& run) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point running{};
    bool seenRunning = false;
    VCOMaster* can = GetCanAccess();
    run.registerEvents = [&] {
        can->SetEventReceiver([&](CoaEvent* e) {
            if (e->type == kCoaEvRunning && !seenRunning) {
                seenRunning = true;
                running = Clock::now();
            }
            run.OnEvent(e);
        });
    };
    run.Run();
    const Clock::time_point end = Clock::now();
    can->Disconnect();
    return seenRunning ? std::chrono::duration<double>(end - running).count() : 0;
}

} // namespace zelsim
