#pragma once
// What the end-to-end tests of the online commands share inside the started
// program (zeltest::RunStartedProgram): the hook that answers the start query
// and counts every other box or dialog as a fault, and the waits that let the
// program work while a run's dialog is open.

#include "toolkit/ui/ui_testhook.h"
#include "toolkit/ui/ui_ids.h"

#include <wx/app.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zeltest {

/// Lets the started program handle what waits: pending events and idle work.
inline void PumpProgram() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

/// Waits in a run's dialog, letting the program work, until `done` or two minutes passed.
inline bool WaitInDialog(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        wxTheApp->Yield(true);
        PumpProgram();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

/// The hook of an online command's run: the start query is answered with OK; every other
/// box, property sheet, file dialog or toolkit dialog is recorded as a fault. A test adds
/// the dialogs it expects.
class VOnlineRunHook : public ui::TestHook {
public:
    std::vector<std::string> faults;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        if ((request.style & 0xF) == msgbox::kMbOkCancel)
            return ui::kIdOk; // the start query
        faults.push_back("box: " + request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerSheet(ui::PropertySheet&) override {
        faults.push_back("a property sheet");
        return ui::kIdCancel;
    }
    int AnswerFileDialog(const ui::FileDialogRequest&, std::string&) override {
        faults.push_back("a file dialog");
        return ui::kIdCancel;
    }
    int AnswerToolkitDialog(wxDialog&) override {
        faults.push_back("a toolkit dialog");
        return ui::kIdCancel;
    }
};

} // namespace zeltest
