#pragma once
// What the end-to-end tests of the online commands share inside the started
// program (zeltest::RunStartedProgram): the hook that answers the start query
// and counts every other box or dialog as a fault, and the waits that let the
// program work while a run's dialog or sheet is open.

#include "fault_hook.h"
#include "online/access/co_master.h"
#include "started_program.h"
#include "test_env.h"

#include <wx/app.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace zeltest {

/// Writes the private system directory of a started program (work/sys) with what main()
/// reads: the application INI that names virtual bus `bus` as the CAN interface, with an SDO
/// time-out of `timeOutMs`, and an empty driver list.
inline void WriteOnlineSystemDirectory(const std::filesystem::path& work, int bus,
                                       int timeOutMs = 1000) {
    std::filesystem::create_directories(work / "sys");
    WriteFile(work / "sys" / "ZELAPP.INI", "[CanInterface]\nFile=virtual:" + std::to_string(bus) +
                                               "\n[Options]\nTimeOut=" + std::to_string(timeOutMs) +
                                               "\n");
    WriteFile(work / "sys" / "CANDRV.INI", "");
}

/// Waits in a run's dialog, letting the program work, until `done` or two minutes passed.
inline bool WaitInDialog(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        PumpStartedProgram();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

/// Pumps the access object and the program until `done` holds or `limit` has passed.
inline bool PumpAccessUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        GetCanAccess()->PumpMessages();
        PumpStartedProgram();
    }
    return done();
}

/// The hook of an online command's run: the start query is answered with OK; every other
/// box and every dialog is recorded as a fault (VFaultHook). A test adds the dialogs it
/// expects.
class VOnlineRunHook : public VFaultHook {
public:
    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        if ((request.style & 0xF) == msgbox::kMbOkCancel)
            return ui::kIdOk; // the start query
        return VFaultHook::AnswerMessageBox(request);
    }
};

} // namespace zeltest
