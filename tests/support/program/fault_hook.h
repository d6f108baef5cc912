#pragma once
// The base of the test hooks of a started program (zeltest::RunStartedProgram): every
// box, dialog, property sheet, file dialog and toolkit dialog is recorded in `faults`
// and cancelled (a box gets its default answer). A test overrides what it expects.

#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"

#include <string>
#include <vector>

namespace zeltest {

class VFaultHook : public ui::TestHook {
public:
    std::vector<std::string> faults;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        faults.push_back("box: " + request.text);
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerDialog(ui::Dialog&) override {
        faults.push_back("a dialog");
        return ui::kIdCancel;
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
