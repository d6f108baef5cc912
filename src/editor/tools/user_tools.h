#pragma once
// Running a node's user tools: one tool from the node box's menu (saved before,
// reloaded after when it waits), and the node's Make tools for the project's make
// step. A tool that waits may leave a message (Tools/ReturnMessage) and a report
// file (Tools/ReportFile) in the node's DCF; both are read after its run.
//
//     VToolRunHooks hooks{save, reloadAndSelect, showReport};
//     RunUserTool(2, subject, hooks);      // the node box's second tool

#include "base/types/node_id.h"
#include "model/node/menu_command.h"
#include "model/tools/tool_command.h"
#include "res/res_ids.h"

#include <functional>
#include <string>

/// Section and keys of the DCF that a waited tool's program writes.
constexpr const char* kToolAnswerSection = "Tools";
constexpr const char* kToolReturnMessage = "ReturnMessage";
constexpr const char* kToolReportFile = "ReportFile";

/// What a tool run needs of the rest of the program (each may be empty).
struct VToolRunHooks {
    /// Saves the project before an interactive run; false when it could not be written.
    std::function<bool()> mSaveProject;
    /// Reloads the project after an interactive waited run and activates the box of the
    /// node with that id. Everything of the old network is gone afterwards.
    std::function<void(VNodeId)> mReloadProject;
    /// Opens the tool report of the node with that id from the report file the tool left.
    std::function<void(VNodeId, const std::string& reportFile)> mShowToolReport;
};

/// How a tool run ended.
struct VToolRunResult {
    bool mStarted = false; ///< the program was started (and ended with 0 when waited for)
    bool mReport = false;  ///< the program left a report file
    std::string mReportFile;
};

/// The node's DCF as a path: a bare name lies in the project directory; "" without node.
std::string ToolDcfPath(const VToolSubject* subject);

/// Runs one tool for the subject. Nothing happens for an empty command line. Interactive:
/// the project is saved before and, after a waited run, reloaded (the subject and the tool
/// must not be used after the call then). When the save fails the user is asked whether
/// the tool runs anyway; it then runs without the reload, which would lose the changes. A waited
/// run reads ReturnMessage (shown when not empty) and ReportFile from the DCF taken before the run.
VToolRunResult RunTool(const VMenuCommand& tool, const VToolSubject* subject, bool interactive,
                       const VToolRunHooks& hooks);

/// User tool k (1..kMaxNodeTools) of the subject's node, run interactively; a report the
/// program left is shown through the hooks. False when there is no such tool.
bool RunUserTool(int k, const VToolSubject& subject, const VToolRunHooks& hooks);

/// Runs the node's Make tools in order (not interactive) and stops after the first that left
/// a report: that tool, or null when none did.
const VMenuCommand* RunMakeTools(const VToolSubject& subject, bool& report);
