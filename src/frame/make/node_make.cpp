#include "frame/make/node_make.h"

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/fctblock.h"
#include "editor/nodecmds/node_commands.h"
#include "editor/toolreport/tool_report_dlg.h"
#include "editor/tools/user_tools.h"
#include "editor/varlist/varlist_dialog.h"
#include "toolkit/ui/ui_app.h"
#include "model/node/netnode.h"

namespace {

struct VMakeWalk {
    std::optional<VNodeId> mReported;
};

int RunToolsOfBox(VDisplayableObject* object, void* data) {
    if (!object->HasToolFlag())
        return 0;
    auto& walk = *static_cast<VMakeWalk*>(data);
    if (VDAOGBFunctionBlock* box = object->AsNodeBox())
        if (const VNetNode* node = box->GetNetNode())
            walk.mReported = node->GetNodeId();
    return 1;
}

struct VNodeSearch {
    uint16_t mId = 0;
    const VNetNode* mNode = nullptr;
};

int FindNodeBox(VDisplayableObject* object, void* data) {
    auto& search = *static_cast<VNodeSearch*>(data);
    VDAOGBFunctionBlock* box = object->AsNodeBox();
    if (!box || !box->HasNodeId(search.mId) || !box->GetNetNode())
        return 0;
    search.mNode = box->GetNetNode();
    return 1;
}

} // namespace

std::optional<VNodeId> RunNodeMakeTools() {
    VMakeWalk walk;
    DisplayObjectsFirstThat(RunToolsOfBox, &walk);
    return walk.mReported;
}

bool ShowNodeToolReport(VNodeId id) {
    VNodeSearch search{id.GetId(), nullptr};
    if (!DisplayObjectsFirstThat(FindNodeBox, &search) || !search.mNode)
        return false;
    VNetNode& node = const_cast<VNetNode&>(*search.mNode);
    const VToolSubject subject{&node, {}, {}};
    VToolReportHooks hooks;
    hooks.mCheckConnections = NodeCommandHooks().mCheckConnections;
    hooks.mEditVarList = [](VNetNode& n, int mode) {
        const VNodeCommandHooks& h = NodeCommandHooks();
        EditNodeVarList(n, mode, {h.mSaveProject, h.mReloadProject, h.mCheckConnections});
    };
    const std::string app = ui::TheApplication() ? ui::TheApplication()->AppName() : "";
    return ShowToolReport(node, ToolDcfPath(&subject), app, hooks);
}
