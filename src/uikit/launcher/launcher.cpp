#include "uikit/launcher/launcher.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "platform/system/sys_process.h"
#include "toolkit/ui/ui_app.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_pch.h"
#include "toolkit/ui/ui_pump.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

/// One wait step.
constexpr uint32_t kWaitStepMs = 100;
/// What ExecWait answers for a program that runs on, and the base of a signal's answer.
constexpr int kStillActive = 259;
constexpr int kSignalBase = 128;

/// Result code and its text.
constexpr std::array<std::pair<int, int>, 16> kCodeTexts = {{
    {-32, 3680},
    {-34, 3681},
    {-35, 3682},
    {-37, 3683},
    {-38, 3684},
    {-40, 3685},
    {-42, 3686},
    {-43, 3687},
    {-44, 3688},
    {-45, 3689},
    {-46, 3690},
    {-47, 3691},
    {-48, 3692},
    {-51, 3693},
    {-52, 3694},
    {-53, 3695},
}};

std::function<bool()>& WaitPump() {
    static std::function<bool()> pump;
    return pump;
}

/// One step of the wait: false once the program is ending (its main window, when it had one,
/// is gone or about to go).
bool PumpStep(wxWindow* main) {
    if (WaitPump())
        return WaitPump()();
    if (!ui::PumpOnce())
        return false;
    return main == nullptr || (wxTopLevelWindows.Find(main) && !main->IsBeingDeleted() &&
                               !wxTheApp->IsScheduledForDestruction(main));
}

std::string Format(int resource, long number) {
    char text[kResStrMaxText + 32];
    std::snprintf(text, sizeof text, VResStr(resource).GetText(), number);
    return text;
}

VLaunchResult NotStarted(VLaunchStatus status, int code = 0) {
    return {status, code};
}

/// The words of a launch, or why it cannot be started.
VLaunchResult CheckWords(const std::vector<std::string>& words) {
    for (const std::string& word : words)
        if (word.size() > sys::kMaxArgumentLength)
            return NotStarted(VLaunchStatus::kTooLong);
    return {VLaunchStatus::kStarted, 0};
}

} // namespace

int StartFailureCode(int systemError) {
    int number = kStartErrorGeneral;
    switch (systemError) {
    case ENOENT:
        number = kStartErrorFileNotFound;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        number = kStartErrorPathNotFound;
        break;
    case EACCES:
    case EPERM:
        number = kStartErrorAccess;
        break;
    case ENOMEM:
    case EAGAIN:
        number = kStartErrorMemory;
        break;
    case ENOEXEC:
    case ETXTBSY:
        number = kStartErrorBadFormat;
        break;
    default:
        break;
    }
    return kLaunchCodeBase - number;
}

int LaunchCodeText(int code) {
    for (const auto& [c, text] : kCodeTexts)
        if (c == code)
            return text;
    return 0;
}

std::string LaunchFailureMessage(const std::string& commandLine, const VLaunchResult& result) {
    std::string text;
    switch (result.mStatus) {
    case VLaunchStatus::kStarted:
    case VLaunchStatus::kDone:
    case VLaunchStatus::kStillRunning: // the program is ending: nobody to tell
        return {};
    case VLaunchStatus::kStartFailed: {
        int resource = LaunchCodeText(result.mCode);
        text = resource ? VResStr(resource).GetText() : "";
        if (text.empty())
            text = VResStr(kResLaunchUnknown).GetText();
        text += "(" + std::to_string(-result.mCode + kLaunchCodeBase) + ")";
        break;
    }
    case VLaunchStatus::kExitCode:
        text = Format(kResLaunchExitCode, result.mCode);
        break;
    case VLaunchStatus::kSignalled:
        text = Format(kResLaunchSignal, result.mCode);
        break;
    case VLaunchStatus::kTooLong:
        text = Format(kResLaunchTooLong, static_cast<long>(sys::kMaxArgumentLength));
        break;
    case VLaunchStatus::kUnclosedQuote:
        text = VResStr(kResLaunchUnclosedQuote).GetText();
        break;
    case VLaunchStatus::kNotRun:
        text = VResStr(kResLaunchNotRun).GetText();
        break;
    }
    return std::string(VResStr(kResLaunchHead).GetText()) + commandLine + ">: \n" + text;
}

VLaunchResult ExecWaitWords(const std::vector<std::string>& words, int) {
    VLaunchResult checked = CheckWords(words);
    if (!checked.Succeeded())
        return checked;
    ui::Application* app = ui::TheApplication();
    wxWindow* main = app ? app->MainWindow() : nullptr;
    sys::ProcessStart start = sys::StartProcess(words);
    if (!start.mStarted)
        return NotStarted(VLaunchStatus::kStartFailed, StartFailureCode(start.mError));
    for (;;) {
        sys::ProcessStatus status = sys::WaitProcess(start.mPid, kWaitStepMs);
        switch (status.mState) {
        case sys::ProcessState::kExited:
            if (status.mCode == 0)
                return {VLaunchStatus::kDone, 0};
            return {VLaunchStatus::kExitCode, status.mCode};
        case sys::ProcessState::kSignalled:
            return {VLaunchStatus::kSignalled, status.mCode};
        case sys::ProcessState::kUnknown:
            return {VLaunchStatus::kDone, 0};
        case sys::ProcessState::kRunning:
            break;
        }
        if (!PumpStep(main)) {
            // The program is ending: leave the child running and let the outer loop end.
            sys::ReleaseProcess(start.mPid);
            return {VLaunchStatus::kStillRunning, 0};
        }
    }
}

extern "C" int ExecWait(const char* commandLine, int show, void*) {
    sys::SplitResult split = sys::SplitCommandLine(commandLine ? commandLine : "");
    if (!split.mOk)
        return StartFailureCode(EINVAL);
    VLaunchResult r = ExecWaitWords(split.mWords, show);
    switch (r.mStatus) {
    case VLaunchStatus::kStartFailed:
        return r.mCode;
    case VLaunchStatus::kExitCode:
        return r.mCode;
    case VLaunchStatus::kSignalled:
        return kSignalBase + r.mCode;
    case VLaunchStatus::kStillRunning:
        return kStillActive;
    case VLaunchStatus::kTooLong:
        return StartFailureCode(E2BIG);
    default:
        return 0;
    }
}

VLaunchResult RunProgram(const std::vector<std::string>& words, int show, bool wait,
                         void* instance) {
    if (wait) {
        ui::Application* app = ui::TheApplication();
        VExecDialog dialog(app ? app->MainWindow() : nullptr, words, show, instance);
        dialog.ShowModal();
        return dialog.GetResult();
    }
    VLaunchResult checked = CheckWords(words);
    if (!checked.Succeeded())
        return checked;
    sys::ProcessStart start = sys::StartProcess(words);
    if (!start.mStarted)
        return NotStarted(VLaunchStatus::kStartFailed, StartFailureCode(start.mError));
    sys::ReleaseProcess(start.mPid);
    return {VLaunchStatus::kStarted, 0};
}

VLaunchResult RunProgram(const std::string& commandLine, int show, bool wait, void* instance) {
    sys::SplitResult split = sys::SplitCommandLine(commandLine);
    if (!split.mOk)
        return NotStarted(VLaunchStatus::kUnclosedQuote);
    return RunProgram(split.mWords, show, wait, instance);
}

namespace {

bool ShowFailure(const std::string& commandLine, const VLaunchResult& result) {
    if (result.Succeeded())
        return true;
    std::string message = LaunchFailureMessage(commandLine, result);
    if (!message.empty())
        gMessageBoxOk(0, message.c_str());
    return false;
}

} // namespace

bool ExecProgramWithMessage(const std::vector<std::string>& words, bool wait) {
    return ShowFailure(sys::JoinCommandLine(words), RunProgram(words, kLaunchShowNormal, wait));
}

bool ExecProgramWithMessage(const std::string& commandLine, bool wait) {
    return ShowFailure(commandLine, RunProgram(commandLine, kLaunchShowNormal, wait));
}

void SetLaunchWaitPump(std::function<bool()> pump) {
    WaitPump() = std::move(pump);
}

wxBEGIN_EVENT_TABLE(VExecDialog, ui::Dialog) EVT_INIT_DIALOG(VExecDialog::OnInit)
    UI_COMMAND(kCmExecRun, VExecDialog::CmRun) wxEND_EVENT_TABLE()

        VExecDialog::VExecDialog(wxWindow* parent, const std::vector<std::string>& words, int show,
                                 void* instance)
    : ui::Dialog(parent, kDlgExec), mWords(words), mShow(show), mInstance(instance) {
    // The dialog ends when its program does; no key ends it before.
    SetEscapeId(wxID_NONE);
}

void VExecDialog::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    SetControlText(kCtlExecText, "<" + sys::JoinCommandLine(mWords) + ">");
    ui::PostCommand(this, kCmExecRun);
}

void VExecDialog::CmRun(wxCommandEvent&) {
    if (mResult.mStatus != VLaunchStatus::kNotRun)
        return;
    mResult = ExecWaitWords(mWords, mShow);
    EndDialogWith(ui::kIdOk);
}
