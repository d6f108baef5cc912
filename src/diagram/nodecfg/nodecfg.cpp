// The node configuration: texts, connection questions, context menu and commands.

#include "diagram/nodecfg/nodecfg.h"

#include "base/seams/network_window.h"
#include "base/diag/assertion.h"
#include "base/edition/edition.h"
#include "base/gconfig/global_configuration.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "diagram/grmn/fctblock.h"
#include "diagram/grmn/info.h"
#include "linking/cnxn/cnxn.h"
#include "linking/cnxn/cnxn_mgr.h"
#include "model/channel/channel.h"
#include "base/seams/online_services.h"

namespace {

/// Context-menu positions before the user tools.
constexpr int32_t kMenuSeparator = 5;
/// The node edition leaves out the graphic connection and the PDO assignment.
constexpr int32_t kNodeEditionSkipped = 2;
constexpr int kFirstToolIndex = 5;

} // namespace

VNodeConfiguration::VNodeConfiguration() : mNode(0) {
    SetTypeText(VResStr(kResDefaultTypeText).GetText());
}

VNodeConfiguration::~VNodeConfiguration() = default;

std::string VNodeConfiguration::GetSecondLineText() const {
    // At most 9 characters, as the box's shared buffer held them.
    constexpr size_t kSecondLineLength = 9;
    const VNodeId id = mNode.GetNodeId();
    const std::string text = "ID " + (id.GetId() == 0 ? std::string("?") : id.GetText());
    return text.substr(0, kSecondLineLength);
}

const char* VNodeConfiguration::GetExtraText1() const {
    mExtraName = mNode.GetName();
    return mExtraName.c_str();
}

const char* VNodeConfiguration::GetExtraText2() const {
    return GetRemark().c_str();
}

bool VNodeConfiguration::HasCnxnToActive(bool sending) const {
    VDActiveObject* focused = gIS->mFocusedObject;
    VDAOGBFunctionBlock* box = focused ? focused->AsNodeBox() : nullptr;
    if (!box || !box->GetNetNode())
        return false;
    auto wanted = [&](VCnxn* c) {
        VChannel* mine = c->GetChannelOnNode(&mNode);
        if (!mine)
            return false;
        VChannel* partner = mine == c->GetSrc() ? c->GetDst() : c->GetSrc();
        return VChannel::IsSender(mine, partner) == sending;
    };
    if (box->GetConfiguration() == this) {
        VNodeCnxnIterator it(&gCnxnMgr, &mNode);
        while (VCnxn* c = it.Next())
            if (wanted(c))
                return true;
        return false;
    }
    VNodePairIterator it(&gCnxnMgr, &mNode, box->GetNetNode());
    while (VCnxn* c = it.Next())
        if (wanted(c))
            return true;
    return false;
}

bool VNodeConfiguration::HasReceiveCnxnToActive() const {
    return HasCnxnToActive(false);
}

bool VNodeConfiguration::HasSendCnxnToActive() const {
    return HasCnxnToActive(true);
}

void VNodeConfiguration::FirstMenuItem() {
    mMenuCounter = 0;
}

bool VNodeConfiguration::NextMenuItem(VMenuItem& item) {
    const int32_t c = mMenuCounter;
    const bool nodeEdition = IsNodeEdition();
    const int32_t mapped = (nodeEdition && c >= 1) ? c + kNodeEditionSkipped : c;
    const bool busy = GetBusyCount() != 0;
    const bool noId = mNode.GetNodeId().GetId() == 0;
    auto command = [&](int index, int text, bool disabled) {
        item.SetFlags(static_cast<uint32_t>(index) | (disabled ? VMenuItem::kDisabled : 0));
        item.SetText(VResStr(text).GetText());
    };
    switch (mapped) {
    case 0:
        command(0, kResMenuSheet, busy);
        break;
    case 1:
        command(1, kResMenuConnect, noId || busy);
        break;
    case 2:
        command(2, kResMenuAssignment, noId || busy);
        break;
    case 3:
        command(3, kResMenuNetworkManagement, noId || busy);
        break;
    case 4:
        command(4, kResMenuVarList,
                noId || busy || !gGlobalConfiguration->GetDisplayOptions().mShowVarList);
        break;
    case kMenuSeparator:
        item.SetFlags(VMenuItem::kSeparator);
        item.SetText("");
        break;
    default: {
        const auto& tools = mNode.GetTools();
        const int32_t tool = c - (nodeEdition ? 4 : 6);
        if (tool >= static_cast<int32_t>(tools.size()) ||
            mapped - 1 > VConfigurationRoot::kMaxMenuCommand)
            return false;
        const bool mayConfigure = gGlobalConfiguration->GetPassword().MayConfigure();
        item.SetFlags(static_cast<uint32_t>(mapped - 1) |
                      (busy || !mayConfigure ? VMenuItem::kDisabled : 0));
        item.SetText(tools[static_cast<size_t>(tool)].GetName());
        break;
    }
    }
    ++mMenuCounter;
    return true;
}

bool VNodeConfiguration::OnDoubleClick(const VScreenPoint&) {
    return OnMenuCommand0();
}

bool VNodeConfiguration::EditConfiguration() {
    auto& services = NodeConfigurationServices();
    bool ok = false;
    if (services.mEditConfiguration)
        ok = services.mEditConfiguration(*this);
    else
        TellNotAvailable("The node configuration sheet");
    // Whatever closed the sheet, the node takes the lock flags and its modules again.
    SetFreeze(GetFreezeCom(), GetFreezeApp());
    if (services.mRebuildModules)
        services.mRebuildModules(mNode);
    if (!IsNodeEdition())
        gCnxnMgr.RebuildFromNodes();
    if (services.mDetectMasterNode)
        services.mDetectMasterNode();
    return ok;
}

bool VNodeConfiguration::OnMenuCommand0() {
    if (netwindow::IsHelpModeCommand(kHelpSheet))
        return false;
    return EditConfiguration();
}

bool VNodeConfiguration::OnMenuCommand1() {
    if (netwindow::IsHelpModeCommand(kHelpConnect))
        return false;
    VDisplayableObject* active = gIS->mRoot ? gIS->mRoot->GetActive() : nullptr;
    gIS->mGraphicNodeCnxnSrcBox = active;
    gIS->mGraphicNodeCnxnSrc = active ? active->GetConfiguration() : nullptr;
    IncBusyCount();
    netwindow::SetMouseCapture(true, kCursorConnect);
    ShowStatusText(VResStr(kResConnectStatus).GetText());
    return false;
}

bool VNodeConfiguration::ConnectGraphically(VDActiveObject*) {
    netwindow::SetMouseCapture(false, 0);
    ShowStatusText("");
    V_ASSERT_FATAL(gIS->mGraphicNodeCnxnSrc);
    auto* source = dynamic_cast<VNodeConfiguration*>(gIS->mGraphicNodeCnxnSrc);
    V_ASSERT_FATAL(source);
    if (source == this) {
        netwindow::Beep(-1);
    } else {
        auto& services = NodeConfigurationServices();
        if (services.mGraphicConnection)
            services.mGraphicConnection(source->GetNetNode(), mNode);
        else
            TellNotAvailable("The graphic connection dialog");
    }
    gIS->mGraphicNodeCnxnSrc = nullptr;
    gIS->mGraphicNodeCnxnSrcBox = nullptr;
    DecBusyCount();
    gCnxnMgr.RebuildFromNodes();
    return true;
}

bool VNodeConfiguration::OnMenuCommand2() {
    if (netwindow::IsHelpModeCommand(kHelpAssignment))
        return false;
    auto& services = NodeConfigurationServices();
    if (!services.mPdoAssignment) {
        TellNotAvailable("The PDO assignment dialog");
    } else {
        while (services.mPdoAssignment(mNode)) {
            if (!services.mRecalculate || services.mRecalculate() == 0)
                break;
        }
    }
    gCnxnMgr.RebuildFromNodes();
    InvalidateNetworkWindow();
    return false;
}

bool VNodeConfiguration::OnMenuCommand3() {
    if (netwindow::IsHelpModeCommand(kHelpNodeManagement))
        return false;
    OpenNodeManagementSheet(mNode.GetNodeId().GetId());
    gCnxnMgr.RebuildFromNodes();
    return false;
}

bool VNodeConfiguration::OnMenuCommand4() {
    if (netwindow::IsHelpModeCommand(kHelpVarList))
        return false;
    auto& services = NodeConfigurationServices();
    if (services.mVarListEditor)
        services.mVarListEditor(mNode);
    else
        TellNotAvailable("The variable-list editor");
    return false;
}

bool VNodeConfiguration::RunTool(int index) {
    if (netwindow::IsHelpModeCommand(kHelpUserTool))
        return false;
    if (index < 0 || index >= static_cast<int>(mNode.GetTools().size()))
        return false;
    auto& services = NodeConfigurationServices();
    if (services.mRunTool)
        services.mRunTool(*this, index);
    else
        TellNotAvailable("Running user tools");
    return false;
}

bool VNodeConfiguration::HasToolFlag() {
    auto& services = NodeConfigurationServices();
    return services.mRunMakeTools && services.mRunMakeTools(*this);
}
