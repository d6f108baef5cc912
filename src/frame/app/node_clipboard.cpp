#include "frame/app/node_clipboard.h"

#include "base/diag/assertion.h"
#include "base/projdir/project_dir.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "diagram/netdoc/netdoc.h"
#include "diagram/nodecfg/nodecfg.h"
#include "frame/app/zel_app.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/node/netnode.h"
#include "platform/system/sys_dirs.h"
#include "toolkit/ui/ui_clipboard.h"
#include "toolkit/ui/ui_pch.h"

#include <filesystem>

namespace {

/// The active object as a node box with a node configuration, or null.
VDAOGBFunctionBlock* ActiveNodeBox() {
    auto* object = dynamic_cast<VDisplayableObject*>(gIS->mFocusedObject);
    VDAOGBFunctionBlock* box = object ? object->AsNodeBox() : nullptr;
    if (!box || !dynamic_cast<VNodeConfiguration*>(box->GetConfiguration()))
        return nullptr;
    return box;
}

bool TemporaryDirectoryUsable() {
    std::error_code ec;
    const std::filesystem::path dir = sys::TempDirectory();
    return !dir.empty() && std::filesystem::is_directory(dir, ec);
}

/// The node's DCF in the project directory (a bare name lies there).
std::filesystem::path NodeDcfPath(const VNetNode& node) {
    const std::filesystem::path name = node.GetDcfFileName();
    if (name.has_parent_path())
        return name;
    return std::filesystem::path(gGetProjectDirectory()) / name;
}

/// The pasted box's node DCF: the copied one unless another box uses its name.
void TakeOverDcf(VDAOGBFunctionBlock& box) {
    VNetNode* node = box.GetNetNode();
    if (!node)
        return;
    if (gIS->mRoot->CountNodesWithDcf(node->GetDcfFileName(), nullptr) < 2) {
        std::error_code ec;
        std::filesystem::copy_file(ClipboardDcfPath(), NodeDcfPath(*node),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    } else {
        node->SetDcfFileName("");
    }
}

/// True when another node has the pasted node's id or name.
bool ClashesWithAnotherNode(VDAOGBFunctionBlock& box) {
    const VConfigurationRoot* self = box.GetConfiguration();
    const VNetNode* node = box.GetNetNode();
    if (!node)
        return false;
    return gIS->mRoot->CountNodesWithId(box.GetNodeIdNumber(), self) > 0 ||
           gIS->mRoot->CountNodesWithName(node->GetName(), self) > 0;
}

} // namespace

std::string NodeClipboardMarker() {
    return std::string("Zel", 4);
}

bool ClipboardHoldsNode() {
    ui::ClipboardScope clip;
    return clip.IsOpen() && clip.Has(VzelApp::kClipboardFormat);
}

bool CopyActiveNode() {
    if (!gIS->mFocusedObject) {
        vFail();
        return false;
    }
    VDAOGBFunctionBlock* box = ActiveNodeBox();
    const bool nodeCfg = box != nullptr;
    V_ASSERT_FATAL(nodeCfg);
    {
        ui::ClipboardScope clip;
        if (!clip.IsOpen())
            return false;
        clip.Empty();
        if (!clip.Set(VzelApp::kClipboardFormat, NodeClipboardMarker()))
            return false;
    }
    if (!TemporaryDirectoryUsable()) {
        wxBell();
        return false;
    }
    std::error_code ec;
    std::filesystem::remove(ClipboardIniPath(), ec);
    std::filesystem::remove(ClipboardDcfPath(), ec);
    return CopyNodeToClipboardFiles(*box);
}

bool CutActiveNode() {
    if (!CopyActiveNode())
        return false;
    if (VDAOGBFunctionBlock* box = ActiveNodeBox())
        box->Delete(false);
    gCnxnMgr.RebuildFromNodes();
    InvalidateNetworkWindow();
    return true;
}

bool PasteOntoActiveNode() {
    {
        ui::ClipboardScope clip;
        if (!clip.IsOpen())
            return false;
        const std::optional<std::string> block = clip.Get(VzelApp::kClipboardFormat);
        if (!block || block->substr(0, 4) != NodeClipboardMarker())
            return false;
    }
    auto* active = dynamic_cast<VDisplayableObject*>(gIS->mFocusedObject);
    const bool actBox = active != nullptr;
    V_ASSERT_FATAL(actBox);
    active->InsertNodeAfter();
    VDAOGBFunctionBlock* box = ActiveNodeBox();
    const bool actNode = box != nullptr;
    V_ASSERT_FATAL(actNode);
    if (!TemporaryDirectoryUsable()) {
        wxBell();
        return false;
    }
    if (!PasteNodeFromClipboardFiles(*box))
        return false;
    TakeOverDcf(*box);
    bool kept = true;
    if (ClashesWithAnotherNode(*box)) {
        auto* config = static_cast<VNodeConfiguration*>(box->GetConfiguration());
        if (config->EditConfiguration()) {
            box->UpdateFromConfiguration();
        } else {
            box->Delete(true);
            kept = false;
        }
    }
    gCnxnMgr.RebuildFromNodes();
    InvalidateNetworkWindow();
    return kept;
}
