#include "model/node/node_env.h"

#include "base/filenames/directory_bases.h"
#include "base/gconfig/global_configuration.h"
#include "base/edition/edition.h"
#include "base/seams/msgbox.h"
#include "base/seams/status_text.h"
#include "libs/branding/branding.h"

#include <filesystem>
#include <system_error>

// Programs choose their edition by defining IsNodeEdition; a program that does not (a
// benchmark, a simulator) links without it and counts as the project edition.
extern bool IsNodeEdition() __attribute__((weak));

namespace {

/// The branding's name of the running edition.
std::string EditionName() {
    const bool node = IsNodeEdition != nullptr && IsNodeEdition();
    return node ? UsrGetAppNameNode() : UsrGetAppNamePro();
}

} // namespace

void NodePumpMessages() {
    if (NodeServices().mPumpMessages)
        NodeServices().mPumpMessages();
}

std::string NodeApplicationName() {
    return NodeServices().mApplicationName ? NodeServices().mApplicationName() : EditionName();
}

void NodeShowMessage(const std::string& text, const VNodeServices& services) {
    if (services.mShowMessage)
        services.mShowMessage(text);
    else
        gMessageBoxOk(0, text.c_str());
}

void NodeStatusText(const std::string& text) {
    if (NodeServices().mStatusText)
        NodeServices().mStatusText(text);
    else
        ShowStatusText(text);
}

bool NodeAllowCompact() {
    if (NodeServices().mAllowCompact)
        return NodeServices().mAllowCompact();
    return gGlobalConfiguration->GetDisplayOptions().mAllowDS306;
}

uint32_t NodeNetBaudrate() {
    if (NodeServices().mNetBaudrate)
        return NodeServices().mNetBaudrate();
    return gGlobalConfiguration->GetNetConfig().GetBaudrate();
}

std::string NodeNetworkName() {
    if (NodeServices().mNetworkName)
        return NodeServices().mNetworkName();
    return gGlobalConfiguration->GetNetConfig().GetNetworkName();
}

uint32_t NodeNetNumber() {
    if (NodeServices().mNetNumber)
        return NodeServices().mNetNumber();
    return gGlobalConfiguration->GetNetConfig().GetNetNumber();
}

std::string NodeProjectDirectory() {
    if (NodeServices().mProjectDirectory)
        return NodeServices().mProjectDirectory();
    return gDirectory(VDirKind::kProject);
}

std::string NodeEdsDirectory() {
    if (NodeServices().mEdsDirectory)
        return NodeServices().mEdsDirectory();
    return gDirectory(VDirKind::kEds);
}

std::tm NodeLocalTime() {
    if (NodeServices().mLocalTime)
        return NodeServices().mLocalTime();
    std::tm now{};
    std::time_t t = std::time(nullptr);
    localtime_r(&t, &now);
    return now;
}

bool NodeCopyFile(const std::string& from, const std::string& to, std::string& error) {
    if (NodeServices().mCopyFile)
        return NodeServices().mCopyFile(from, to, error);
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

void NodeUpdateNrOfElements(VNetNode& node, VChannel& array) {
    if (NodeServices().mUpdateNrOfElements)
        NodeServices().mUpdateNrOfElements(node, array);
}

void NodeShowNetVarReport() {
    if (NodeServices().mShowNetVarReport)
        NodeServices().mShowNetVarReport();
}

uint32_t NodeAllocateDefaultPdoCobId(uint16_t nodeId, uint16_t commIndex, uint32_t wanted) {
    if (NodeServices().mAllocateDefaultPdoCobId)
        return NodeServices().mAllocateDefaultPdoCobId(nodeId, commIndex, wanted);
    return wanted;
}
