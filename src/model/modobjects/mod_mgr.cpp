// Working copy of a node's plugged modules.

#include "model/modobjects/mod_mgr.h"

#include "base/gconfig/comment_lines.h"
#include "model/modobjects/module_objects.h"
#include "model/node/netnode.h"

VModMgr::VModMgr(VNetNode& node) : mNode(node) {
    Reload();
}

void VModMgr::Reload() {
    mSelection.Assign(mNode.GetSelectedModules());
}

void VModMgr::Plug(int module) {
    if (module >= 0 && module < mNode.GetPossibleModules().GetCount())
        mSelection.Add(static_cast<uint32_t>(module));
}

int VModMgr::MoveLater(int place) {
    if (place < 0 || place + 1 >= mSelection.GetCount())
        return place;
    mSelection.MoveDown(place);
    return place + 1;
}

int VModMgr::MoveEarlier(int place) {
    if (place <= 0 || place >= mSelection.GetCount())
        return place;
    mSelection.MoveUp(place);
    return place - 1;
}

int VModMgr::Apply(VMemIniFile* descriptions) {
    return BuildModuleObjects(mNode, mSelection, descriptions);
}

std::string VModMgr::GetModuleComment(VMemIniFile& deviceFile, int module) {
    return gconfig::ReadCommentLines(ModuleCommentsSection(module + 1), deviceFile);
}
