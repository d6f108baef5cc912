#include "linking/netaccess/link_network.h"

#include "base/seams/msgbox.h"
#include "base/seams/msgbox_ids.h"

#include <system_error>

namespace {
VLinkNetwork* sNetwork = nullptr;
VLinkNodeObjects* sNodeObjects = nullptr;
} // namespace

void SetLinkNetwork(VLinkNetwork* network) {
    sNetwork = network;
}

VLinkNetwork* GetLinkNetwork() {
    return sNetwork;
}

void LinkForEachNode(const std::function<void(VChannelOwner& node)>& visit) {
    if (sNetwork && visit)
        sNetwork->ForEachNode(visit);
}

std::filesystem::path LinkProjectDirectory() {
    if (LinkServices().mProjectDirectory)
        return LinkServices().mProjectDirectory();
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

void LinkMessage(int level, const std::string& text) {
    if (LinkServices().mMessage) {
        LinkServices().mMessage(level, text);
        return;
    }
    gMessageBoxOk(level, text.c_str());
}

bool LinkAsk(int level, const std::string& text) {
    if (LinkServices().mAsk)
        return LinkServices().mAsk(level, text);
    return gMessageBox(level, text.c_str(), msgbox::kMbYesNo) == msgbox::kIdYes;
}

void LinkShowReport(VReport& report) {
    if (LinkServices().mShowReport)
        LinkServices().mShowReport(report);
}

void LinkRedrawNetwork() {
    if (LinkServices().mRedrawNetwork)
        LinkServices().mRedrawNetwork();
}

void SetLinkNodeObjects(VLinkNodeObjects* objects) {
    sNodeObjects = objects;
}

VLinkNodeObjects* GetLinkNodeObjects() {
    return sNodeObjects;
}

int LinkAskYesNoCancel(int level, const std::string& text) {
    if (LinkServices().mAskYesNoCancel)
        return LinkServices().mAskYesNoCancel(level, text);
    return gMessageBox(level, text.c_str(), msgbox::kMbYesNoCancel);
}

bool LinkConfirmReport(VReport& report) {
    return LinkServices().mConfirmReport ? LinkServices().mConfirmReport(report) : false;
}
