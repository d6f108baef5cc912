#pragma once
// The base of the test hooks of a started program (zeltest::RunStartedProgram): the
// dialogs, property sheets and file dialogs a test expects are answered by the scripts
// it queued, in order; everything else (every box, and whatever comes when its queue
// is empty) is recorded in `faults` and cancelled (a box gets its default answer). A
// test overrides what it answers otherwise.

#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zeltest {

class VFaultHook : public ui::TestHook {
public:
    std::vector<std::string> faults;
    std::deque<std::function<int(ui::Dialog&)>> dialogs;
    std::deque<std::function<int(ui::PropertySheet&)>> sheets;
    std::deque<std::function<int(const ui::FileDialogRequest&, std::string& path)>> fileDialogs;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        faults.push_back("box: " + request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerDialog(ui::Dialog& d) override { return Next(dialogs, "a dialog", d); }
    int AnswerSheet(ui::PropertySheet& s) override { return Next(sheets, "a property sheet", s); }
    int AnswerFileDialog(const ui::FileDialogRequest& request, std::string& path) override {
        return Next(fileDialogs, "a file dialog", request, path);
    }
    int AnswerToolkitDialog(wxDialog&) override {
        faults.push_back("a toolkit dialog");
        return ui::kIdCancel;
    }

private:
    template <typename Queue, typename... Args>
    int Next(Queue& queue, const char* what, Args&&... args) {
        if (queue.empty()) {
            faults.push_back(what);
            return ui::kIdCancel;
        }
        auto script = std::move(queue.front());
        queue.pop_front();
        return script(std::forward<Args>(args)...);
    }
};

} // namespace zeltest
