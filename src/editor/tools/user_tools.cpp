#include "editor/tools/user_tools.h"

#include "base/filenames/file_lookup.h"
#include "base/lang/resstr.h"
#include "base/memini/memini.h"
#include "base/seams/msgbox.h"
#include "uikit/launcher/launcher.h"
#include "model/node/netnode.h"

namespace {

/// What the DCF says after a waited run.
void ReadToolAnswer(const std::string& dcfPath, VToolRunResult& result) {
    if (dcfPath.empty())
        return;
    VMemIniFile* file = MemIniOpen(gResolveFileName(dcfPath), kMemIniReadOnly);
    if (!MemIniWasRead(file)) {
        MemIniFree(file);
        return;
    }
    if (VSection* tools = file->FindSection(kToolAnswerSection)) {
        std::string message = tools->GetValueText(kToolReturnMessage);
        if (!message.empty())
            gMessageBoxOk(0, message.c_str());
        result.mReportFile = tools->GetValueText(kToolReportFile);
        result.mReport = !result.mReportFile.empty();
    }
    MemIniFree(file);
}

} // namespace

std::string ToolDcfPath(const VToolSubject* subject) {
    if (subject == nullptr || subject->mNode == nullptr)
        return {};
    std::string dcf = subject->mNode->GetDcfFileName();
    if (dcf.find_first_of("/\\") != std::string::npos)
        return dcf;
    return ToolProjectDirectory() + dcf;
}

VToolRunResult RunTool(const VMenuCommand& tool, const VToolSubject* subject, bool interactive,
                       const VToolRunHooks& hooks) {
    VToolRunResult result;
    const std::string line = ExpandToolCommand(tool.GetCommand(), subject);
    if (line.empty())
        return result;
    VToolWords words = ExpandToolWords(tool.GetCommand(), subject);

    // A reload replaces the whole network, the subject and the tool with it: take what is
    // needed afterwards now.
    const std::string dcfPath = ToolDcfPath(subject);
    const bool wait = tool.GetWait();
    const VNodeId nodeId = subject && subject->mNode ? subject->mNode->GetNodeId() : VNodeId();

    bool reload = wait && interactive && hooks.mReloadProject;
    if (interactive && hooks.mSaveProject && !hooks.mSaveProject()) {
        if (MessageBoxStr(0, VResStr(kResToolSaveFailed).GetText(), msgbox::kMbOkCancel) !=
            msgbox::kIdOk)
            return result;
        reload = false;
    }
    if (!words.mOk)
        gMessageBoxOk(0, LaunchFailureMessage(line, {VLaunchStatus::kUnclosedQuote, 0}).c_str());
    else
        result.mStarted = ExecProgramWithMessage(words.mWords, wait);
    if (reload)
        hooks.mReloadProject(nodeId);
    if (wait)
        ReadToolAnswer(dcfPath, result);
    return result;
}

bool RunUserTool(int k, const VToolSubject& subject, const VToolRunHooks& hooks) {
    if (subject.mNode == nullptr || k < 1 || k > static_cast<int>(subject.mNode->GetTools().size()))
        return false;
    const VMenuCommand tool = subject.mNode->GetTools()[static_cast<size_t>(k - 1)];
    const VNodeId nodeId = subject.mNode->GetNodeId();
    VToolRunResult r = RunTool(tool, &subject, true, hooks);
    if (r.mReport && hooks.mShowToolReport)
        hooks.mShowToolReport(nodeId, r.mReportFile);
    return true;
}

const VMenuCommand* RunMakeTools(const VToolSubject& subject, bool& report) {
    report = false;
    if (subject.mNode == nullptr)
        return nullptr;
    for (const VMenuCommand& tool : subject.mNode->GetTools()) {
        if (!tool.GetMake())
            continue;
        if (RunTool(tool, &subject, false, VToolRunHooks{}).mReport) {
            report = true;
            return &tool;
        }
    }
    return nullptr;
}
