#pragma once
// Starting other programs: left alone, or waited for under a small modal
// dialog that shows the command line while the main window keeps painting.
// Results are one record (VLaunchResult); a failed start carries the classic
// negative result code (-32 - the start error number), a program that ran
// carries its own exit code, so the two are never confused.
// ExecProgramWithMessage shows what went wrong.
//
//     if (!ExecProgramWithMessage("make.bat d:/prj/", true)) { /* the user was told */ }

#include "res/res_ids.h"
#include "toolkit/ui/ui_dialog.h"

#include <functional>
#include <string>
#include <vector>

/// The show command of a normal window.
constexpr int kLaunchShowNormal = 1;

/// Result codes of a failed start: -32 - the start error number of the table below.
constexpr int kLaunchCodeBase = -32;

/// Start error numbers (the classic numbering) and the system errors that give them.
enum VStartError : int {
    kStartErrorGeneral = 0,      ///< any other reason
    kStartErrorFileNotFound = 2, ///< ENOENT
    kStartErrorPathNotFound = 3, ///< ENOTDIR, ENAMETOOLONG, ELOOP
    kStartErrorAccess = 5,       ///< EACCES, EPERM
    kStartErrorMemory = 8,       ///< ENOMEM, EAGAIN
    kStartErrorBadFormat = 11,   ///< ENOEXEC, ETXTBSY
};

/// How one launch ended.
enum class VLaunchStatus {
    kStarted,       ///< started and left alone
    kDone,          ///< waited for; ended with exit code 0
    kExitCode,      ///< waited for; ended with a non-zero exit code (mCode)
    kSignalled,     ///< waited for; ended by signal mCode
    kStillRunning,  ///< the wait was ended by a quit request; the program runs on
    kStartFailed,   ///< not started; mCode is the result code (-32 - start error number)
    kTooLong,       ///< not started: a word is longer than sys::kMaxArgumentLength
    kUnclosedQuote, ///< not started: a double quote of the command line is never closed
    kNotRun,        ///< not started: the waiting dialog could not be run
};

/// The outcome of a launch.
struct VLaunchResult {
    VLaunchStatus mStatus = VLaunchStatus::kNotRun;
    int mCode = 0;
    /// The program was started and, when waited for, ended with 0.
    bool Succeeded() const {
        return mStatus == VLaunchStatus::kStarted || mStatus == VLaunchStatus::kDone;
    }
};

/// The result code of a system error number met while starting.
int StartFailureCode(int systemError);
/// The resource text of a result code (3680..3695), 0 for a code not in the table.
int LaunchCodeText(int code);
/// The message ExecProgramWithMessage shows for a failed launch of `commandLine`; empty for
/// a success and for a wait ended by a quit request (the program is ending).
std::string LaunchFailureMessage(const std::string& commandLine, const VLaunchResult& result);

/// Starts the words (program and arguments, no shell); with `wait` under the waiting
/// dialog, owned by the application's main window.
VLaunchResult RunProgram(const std::vector<std::string>& words, int show, bool wait,
                         void* instance = nullptr);
/// The same for a command line, split into words by sys::SplitCommandLine.
VLaunchResult RunProgram(const std::string& commandLine, int show, bool wait,
                         void* instance = nullptr);

/// Starts the words and waits for the program in steps of 100 ms, dispatching what is
/// queued after every step; a quit request ends the wait (the program runs on).
VLaunchResult ExecWaitWords(const std::vector<std::string>& words, int show);

/// The waiting routine for callers with a plain command line: 0 when the program ended with
/// 0, the result code (-32 and below) when it could not be started, the program's own exit
/// code (above 0) otherwise; 128 + the signal for a program ended by a signal, 259 when the
/// wait was ended while the program still runs. `instance` is not used.
extern "C" int ExecWait(const char* commandLine, int show, void* instance);

/// RunProgram with a normal window; on failure shows LaunchFailureMessage (level 0, when not
/// empty) and answers false.
bool ExecProgramWithMessage(const std::vector<std::string>& words, bool wait);
bool ExecProgramWithMessage(const std::string& commandLine, bool wait);

/// What one step of the wait runs: false when the program is ending. The default
/// dispatches the queued events (ui::PumpOnce); tests install their own (empty restores).
void SetLaunchWaitPump(std::function<bool()> pump);

/// The modal dialog that runs one program and waits for it.
class VExecDialog : public ui::Dialog {
public:
    VExecDialog(wxWindow* parent, const std::vector<std::string>& words, int show,
                void* instance = nullptr);

    /// The outcome; kNotRun until the program ran.
    const VLaunchResult& GetResult() const { return mResult; }

private:
    void OnInit(wxInitDialogEvent& event);
    void CmRun(wxCommandEvent& event);

    const std::vector<std::string>& mWords;
    int mShow;
    void* mInstance;
    VLaunchResult mResult;

    wxDECLARE_EVENT_TABLE();
};
