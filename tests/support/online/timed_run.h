#pragma once
// Times an online run (a download or a scan, anything with registerEvents,
// OnEvent and Run) from the moment the master runs to the run's end, for the
// online benchmarks.

#include "master/coa/coaevent.h"
#include "online/access/co_master.h"

#include <chrono>

namespace zelsim {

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
