// Every command of the main window's menus and tool bar, chosen in the program
// started by its own start-up (the same as main()), in both editions and in the
// states just started, node box focused and group focused: a command whose
// enabler allows it must be handled, end without an assertion, a crash or a
// hang, and the tool bar shows the menu's enabled state; no command stays greyed
// in all of them but those that wait for a state the walk does not make. Modal runs are
// answered through the ui test hook with Cancel. Each edition runs in a forked
// child, which writes what went wrong to a file the test reads.

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "frame/app/app_seams.h"
#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "frame/winman/edition_menus.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_filedialog.h"
#include "toolkit/ui/ui_frame.h"
#include "toolkit/ui/ui_ids.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"
#include "platform/system/sys_dirs.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <csignal>
#include <fstream>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool gNodeEdition = false;

} // namespace

bool IsNodeEdition() {
    return gNodeEdition;
}

namespace {

namespace fs = std::filesystem;

/// Answers every modal run with Cancel and every box with its least doing button,
/// and notes the boxes that tell of a fault.
class CancelEverything : public ui::TestHook {
public:
    std::vector<std::string> faults;
    std::string command;

    int AnswerMessageBox(const ui::MessageBoxRequest& request) override {
        for (const char* sign : {"Assertion failed", "not available yet", "missing from the"})
            if (request.text.find(sign) != std::string::npos)
                faults.push_back(command + ": " + request.text);
        const unsigned buttons = request.style & 0xF;
        if (buttons == msgbox::kMbYesNoCancel || buttons == msgbox::kMbOkCancel ||
            buttons == msgbox::kMbRetryCancel)
            return ui::kIdCancel;
        if (buttons == msgbox::kMbYesNo)
            return ui::kIdNo;
        return ui::DefaultMessageBoxAnswer(request.style);
    }
    int AnswerDialog(ui::Dialog&) override { return ui::kIdCancel; }
    int AnswerSheet(ui::PropertySheet&) override { return ui::kIdCancel; }
    int AnswerFileDialog(const ui::FileDialogRequest&, std::string&) override {
        return ui::kIdCancel;
    }
    int AnswerToolkitDialog(wxDialog&) override { return ui::kIdCancel; }
};

void Pump() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

enum class State { kJustStarted, kNodeFocused, kGroupFocused };
const char* Name(State s) {
    return s == State::kJustStarted   ? "just started"
           : s == State::kNodeFocused ? "node focused"
                                      : "group focused";
}

/// The first node box (node focused) or group of the diagram, or null.
VDActiveObject* FirstOf(State state) {
    VDActiveObject* found = nullptr;
    if (gIS->mRoot)
        gIS->mRoot->ForEach([&](VDisplayableObject& o) {
            if (!found &&
                (state == State::kNodeFocused ? o.AsNodeBox() != nullptr : o.AsGroup() != nullptr))
                found = o.AsActive();
            return 0;
        });
    return found;
}

/// Puts the diagram into the state: the default network, for the focused states
/// with a second node, then the focus on the first node box or on the root group.
bool Enter(State state, VSDIDecFrame* frame) {
    if (state == State::kJustStarted)
        return true;
    // A command before may have left the diagram without nodes or without an active box.
    if (!gIS->mRoot || !FirstOf(State::kNodeFocused))
        appseam::CreateDefaultNetwork();
    if (VDActiveObject* node = FirstOf(State::kNodeFocused))
        node->Activate();
    if (!gIS->mRoot || !gIS->mRoot->GetActive())
        return false;
    wxCommandEvent insert(wxEVT_MENU, ui::WxId(kCmInsertNode));
    frame->GetEventHandler()->ProcessEvent(insert);
    Pump();
    VDActiveObject* target = FirstOf(state);
    if (!target)
        return false;
    target->Activate();
    return gIS->mFocusedObject == target;
}

/// The enabler's answer for the command: -1 when no enabler answered.
int Enabled(VSDIDecFrame* frame, int id) {
    wxUpdateUIEvent ev(ui::WxId(id));
    ev.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(ev) || !ev.GetSetEnabled())
        return -1;
    return ev.GetEnabled() ? 1 : 0;
}

/// Walks the commands of the started program; returns what went wrong.
std::vector<std::string> Walk(CancelEverything& hook) {
    std::vector<std::string> faults;
    VSDIDecFrame* frame = gZelApplication->Frame();
    if (!frame)
        return {"no main frame"};
    Pump();
    std::vector<int> ids = ui::MenuCommandIds(frame->GetMenuBar());
    for (int id : frame->ToolIds())
        ids.push_back(id);
    std::set<int> commands(ids.begin(), ids.end());
    commands.erase(0);
    if (IsNodeEdition())
        for (int id : kNodeEditionRemovedCommands)
            if (commands.count(id))
                faults.push_back("command " + std::to_string(id) + " offered in the node edition");
    // Exit ends the walk; context help has no enabler (always enabled).
    const std::set<int> noEnabler = {kCmExit, kCmContextHelp};
    // Go Online is greyed while connected, and the online commands before it in the walk
    // (download, scan) leave the program connected.
    const std::set<int> waitForState = {kCmGoOnline};
    std::set<int> everEnabled;
    for (State state : {State::kJustStarted, State::kNodeFocused, State::kGroupFocused}) {
        for (int id : commands) {
            if (id == kCmExit)
                continue;
            frame = gZelApplication->Frame();
            gZelApplication->SetHelpMode(false);
            if (!frame || !Enter(state, frame)) {
                faults.push_back(std::string("cannot enter state ") + Name(state));
                break;
            }
            const std::string where = std::string(Name(state)) + ", command " + std::to_string(id);
            const int enabled = Enabled(frame, id);
            if (enabled < 0 && !noEnabler.count(id))
                faults.push_back(where + ": no enabler (shown enabled)");
            if (wxToolBar* tools = frame->GetToolBar(); tools && tools->FindById(ui::WxId(id))) {
                tools->UpdateWindowUI();
                if (tools->GetToolEnabled(ui::WxId(id)) != (enabled != 0))
                    faults.push_back(where + ": tool bar differs from the enabler");
            }
            if (enabled == 0)
                continue;
            everEnabled.insert(id);
            hook.command = where;
            wxCommandEvent ev(wxEVT_MENU, ui::WxId(id));
            ev.SetEventObject(frame);
            if (!frame->GetEventHandler()->ProcessEvent(ev))
                faults.push_back(where + ": enabled but not handled");
            Pump();
        }
    }
    // A command greyed in every state does nothing for the user.
    for (int id : commands)
        if (id != kCmExit && !everEnabled.count(id) && !waitForState.count(id))
            faults.push_back("command " + std::to_string(id) + " is greyed in every state");
    hook.command = "exit";
    if ((frame = gZelApplication->Frame())) {
        wxCommandEvent ev(wxEVT_MENU, ui::WxId(kCmExit));
        if (!frame->GetEventHandler()->ProcessEvent(ev))
            faults.push_back("exit not handled");
        Pump();
    }
    // Exit asks to save the touched network first, which the walk cancels.
    if ((frame = gZelApplication->Frame()))
        frame->Destroy();
    Pump();
    faults.insert(faults.end(), hook.faults.begin(), hook.faults.end());
    return faults;
}

/// Runs the program of the edition in a child through its start-up with the walk in
/// place of the main loop; the faults, or the way the child ended.
std::vector<std::string> RunEdition(bool node, const fs::path& work) {
    const fs::path report = work / "faults.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        gNodeEdition = node;
        fs::path program = work / "program";
        fs::create_directories(program);
        const fs::path archive = fs::path(ZEL_BUILD_BIN_DIR) / "ZELrc.xrs";
        fs::create_symlink(archive, program / archive.filename());
        sys::SetCurrentDirectory(work);
        std::ofstream(sys::WindowsDirectory() / "CANDRV.INI");
        // The program's archive lies in its directory; the registration made when this
        // test program was loaded looked beside the test program.
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        VUseRcInit resources("zelapp");
        CancelEverything hook;
        ui::SetTestHook(&hook);
        char name[] = "zel";
        char* argv[] = {name, nullptr};
        std::vector<std::string> faults;
        const int result = ZelMain(1, argv, [&] {
            faults = Walk(hook);
            return 0;
        });
        std::ofstream out(report);
        for (const std::string& f : faults)
            out << f << "\n";
        if (result != 0)
            out << "the program answered " << result << "\n";
        out.close();
        std::_Exit(0);
    }
    const std::optional<int> waited = zeltest::WaitForChild(pid, std::chrono::minutes(3));
    if (!waited) {
        return {"the walk hung"};
    }
    const int status = *waited;
    std::vector<std::string> faults;
    if (WIFSIGNALED(status))
        faults.push_back("crashed with signal " + std::to_string(WTERMSIG(status)));
    else if (WEXITSTATUS(status) != 0)
        faults.push_back("ended with " + std::to_string(WEXITSTATUS(status)) +
                         " (70: a fatal assertion)");
    std::ifstream in(report);
    if (!in && faults.empty())
        faults.push_back("no report written");
    for (std::string line; std::getline(in, line);)
        faults.push_back(line);
    return faults;
}

TEST(CommandWalk, EveryEnabledCommandIsServedInBothEditions) {
    for (bool node : {false, true}) {
        zeltest::TempDir work;
        for (const std::string& fault : RunEdition(node, work.path()))
            ADD_FAILURE() << (node ? "node edition: " : "project edition: ") << fault;
    }
}

} // namespace
