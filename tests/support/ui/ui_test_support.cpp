#include "ui_test_support.h"

#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_pump.h"
#include "toolkit/ui/ui_resources.h"
#include "toolkit/ui/ui_sheet.h"
#include "test_env.h"

#include <cstdlib>

#include <wx/frame.h>

namespace zeltest {

ScriptedHook::ScriptedHook() {
    ui::SetTestHook(this);
}

ScriptedHook::~ScriptedHook() {
    ui::SetTestHook(nullptr);
}

int ScriptedHook::AnswerMessageBox(const ui::MessageBoxRequest& request) {
    mBoxes.push_back(request);
    if (mBoxAnswers.empty())
        return ui::DefaultMessageBoxAnswer(request.style);
    int answer = mBoxAnswers.front();
    mBoxAnswers.pop_front();
    return answer;
}

int ScriptedHook::AnswerDialog(ui::Dialog& dialog) {
    mDialogs.push_back(dialog.ResourceId());
    if (mDialogScripts.empty())
        return ui::kIdCancel;
    DialogScript script = std::move(mDialogScripts.front());
    mDialogScripts.pop_front();
    return script(dialog);
}

int ScriptedHook::AnswerSheet(ui::PropertySheet& sheet) {
    mSheets.push_back(sheet.GetTitle().utf8_string());
    if (mSheetScripts.empty())
        return ui::kIdCancel;
    SheetScript script = std::move(mSheetScripts.front());
    mSheetScripts.pop_front();
    return script(sheet);
}

int ScriptedHook::AnswerFileDialog(const ui::FileDialogRequest& request, std::string& path) {
    mDialogs.push_back(-1);
    if (mFileScripts.empty())
        return ui::kIdCancel;
    FileScript script = std::move(mFileScripts.front());
    mFileScripts.pop_front();
    return script(request, path);
}

int ScriptedHook::AnswerToolkitDialog(wxDialog& dialog) {
    mDialogs.push_back(-1);
    return ui::kIdCancel;
}

MainWindowStandIn::MainWindowStandIn() : mWindow(new wxFrame(nullptr, wxID_ANY, "main")) {}

MainWindowStandIn::~MainWindowStandIn() {
    mWindow->Destroy();
}

void PumpEvents() {
    ui::PumpPendingEvents();
}

std::filesystem::path BuiltBinDir() {
    if (std::getenv("ZEL_BIN_DIR"))
        return BinDir();
    return ZEL_BUILD_BIN_DIR;
}

std::filesystem::path BuiltResourceArchive() {
    return BuiltBinDir() / "ZELrc.xrs";
}

bool OpenBuiltResources() {
    return ui::OpenResourceArchive(BuiltResourceArchive());
}

} // namespace zeltest
