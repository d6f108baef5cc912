#include "started_program.h"

#include "frame/app/sdi_dec_frame.h"
#include "frame/app/zel_app.h"
#include "frame/app/zel_main.h"
#include "model/nodeiter/node_iter.h"
#include "toolkit/ui/ui_ids.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_testhook.h"
#include "uikit/lang/rcloader.h"
#include "test_env.h"

#include <wx/wx.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace zeltest {

namespace fs = std::filesystem;

std::string RunStartedProgram(const fs::path& work, ui::TestHook& hook,
                              const std::function<void(std::ostream& report)>& steps,
                              std::chrono::milliseconds limit, std::string& failure) {
    const fs::path report = work / "report.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ZEL_SYSTEM_DIR", (work / "sys").c_str(), 1);
        fs::path program = work / "program";
        fs::create_directories(program);
        const fs::path archive = fs::path(ZEL_BUILD_BIN_DIR) / "ZELrc.xrs";
        fs::create_symlink(archive, program / archive.filename());
        sys::SetCurrentDirectory(work);
        RcResetForTesting();
        RcSetProgramDirectoryForTesting(program);
        VUseRcInit resources("zelapp");
        ui::SetTestHook(&hook);
        char name[] = "zel";
        char* argv[] = {name, nullptr};
        std::ostringstream text;
        const int result = ZelMain(1, argv, [&] {
            steps(text);
            return 0;
        });
        if (result != 0)
            text << "fault the program answered " << result << "\n";
        std::ofstream out(report.string() + ".part");
        out << text.str();
        out.close();
        fs::rename(report.string() + ".part", report);
        std::_Exit(0);
    }
    const std::optional<int> waited = WaitForChild(pid, limit);
    if (!waited) {
        failure = "the program hung";
        return {};
    }
    const int status = *waited;
    if (WIFSIGNALED(status))
        failure = "crashed with signal " + std::to_string(WTERMSIG(status));
    else if (WEXITSTATUS(status) != 0)
        failure = "ended with " + std::to_string(WEXITSTATUS(status)) + " (70: a fatal assertion)";
    return ReadFile(report);
}

void PumpStartedProgram() {
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
}

bool ChooseStartedCommand(int id, std::ostream& report) {
    VSDIDecFrame* frame = gZelApplication ? gZelApplication->Frame() : nullptr;
    if (!frame) {
        report << "fault no main frame for command " << id << "\n";
        return false;
    }
    wxUpdateUIEvent enabler(ui::WxId(id));
    enabler.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(enabler) || !enabler.GetEnabled()) {
        report << "fault command " << id << " is not enabled\n";
        return false;
    }
    wxCommandEvent choice(wxEVT_MENU, ui::WxId(id));
    choice.SetEventObject(frame);
    if (!frame->GetEventHandler()->ProcessEvent(choice)) {
        report << "fault command " << id << " is not handled\n";
        return false;
    }
    PumpStartedProgram();
    return true;
}

std::vector<VNetNode*> NetNodes() {
    std::vector<VNetNode*> nodes;
    ForEachNetNode([&](VNetNode* n) { nodes.push_back(n); });
    return nodes;
}

} // namespace zeltest
