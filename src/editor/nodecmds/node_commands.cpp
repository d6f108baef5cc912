#include "editor/nodecmds/node_commands.h"

#include "base/seams/box_services.h"
#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "diagram/nodecfg/nodecfg.h"
#include "editor/tools/user_tools.h"
#include "editor/varlist/varlist_dialog.h"

namespace {

/// The node a tool runs for, with the two texts of its configuration.
VToolSubject SubjectOf(VNodeConfiguration& config) {
    return {&config.GetNetNode(), config.GetRemark(), config.GetTypeText()};
}

VToolRunHooks ToolHooks() {
    const VNodeCommandHooks& hooks = NodeCommandHooks();
    VToolRunHooks tool;
    tool.mSaveProject = hooks.mSaveProject;
    // Whatever the reload did, the node's box is chosen again by the node's id.
    tool.mReloadProject = [reload = hooks.mReloadProject](VNodeId id) {
        if (reload)
            reload();
        ActivateNodeBox(id);
    };
    tool.mShowToolReport = hooks.mShowToolReport;
    return tool;
}

VVarListHooks VarListHooks() {
    const VNodeCommandHooks& hooks = NodeCommandHooks();
    return {hooks.mSaveProject, hooks.mReloadProject, hooks.mCheckConnections};
}

} // namespace

VNodeCommandHooks& NodeCommandHooks() {
    static VNodeCommandHooks hooks;
    return hooks;
}

void InstallNodeCommands() {
    VNodeConfigurationServices& services = NodeConfigurationServices();
    services.mVarListEditor = [](VNetNode& node) { EditNodeVarList(node, 0, VarListHooks()); };
    services.mRunTool = [](VNodeConfiguration& config, int index) {
        // After a waited run the configuration is gone with the old network.
        RunUserTool(index + 1, SubjectOf(config), ToolHooks());
    };
    services.mRunMakeTools = [](VNodeConfiguration& config) {
        bool report = false;
        RunMakeTools(SubjectOf(config), report);
        return report;
    };
}

void UninstallNodeCommands() {
    VNodeConfigurationServices& services = NodeConfigurationServices();
    services.mVarListEditor = nullptr;
    services.mRunTool = nullptr;
    services.mRunMakeTools = nullptr;
    NodeCommandHooks() = {};
}

void ActivateNodeBox(VNodeId id) {
    if (!gIS->mRoot)
        return;
    const uint16_t number = id.GetId();
    VDisplayableObject* box = gIS->mRoot->FirstThat(
        [number](const VDisplayableObject& o) { return o.HasNodeId(number); });
    if (box)
        box->Activate();
}
