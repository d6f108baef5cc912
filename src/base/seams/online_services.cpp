// The online tools' entry points, each telling the user while it is not built.

#include "base/seams/online_services.h"

#include "base/seams/msgbox.h"

#include <string>

void TellNotAvailable(const char* what) {
    gMessageBoxOk(0, (std::string(what) + " is not available yet.").c_str());
}

bool VNodeSelection::Select(uint16_t id) {
    if (id < kFirstId || id > kLastId)
        return false;
    mSelected.set(id);
    return true;
}

std::vector<uint16_t> VNodeSelection::Ids() const {
    std::vector<uint16_t> ids;
    for (uint16_t id = kFirstId; id <= kLastId; ++id)
        if (mSelected.test(id))
            ids.push_back(id);
    return ids;
}

VOnlineServices& OnlineServices() {
    static VOnlineServices services;
    return services;
}

void RunDownloadDialog(const VNodeSelection* selection, int mode) {
    if (OnlineServices().mDownload)
        OnlineServices().mDownload(selection, mode);
    else
        TellNotAvailable("The configuration download");
}

void OpenNetSaveDialog() {
    if (OnlineServices().mNetSave)
        OnlineServices().mNetSave();
    else
        TellNotAvailable("The configuration manager download");
}

void RunNetworkScan(int options) {
    if (OnlineServices().mNetworkScan)
        OnlineServices().mNetworkScan(options);
    else
        TellNotAvailable("The network scan");
}

void OpenGenericAccessSheet() {
    if (OnlineServices().mGenericAccess)
        OnlineServices().mGenericAccess();
    else
        TellNotAvailable("Generic access");
}

void OpenLssSheet() {
    if (OnlineServices().mLss)
        OnlineServices().mLss();
    else
        TellNotAvailable("LSS");
}

void OpenNodeManagementSheet(uint16_t nodeId) {
    if (OnlineServices().mNodeManagement)
        OnlineServices().mNodeManagement(nodeId);
    else
        TellNotAvailable("Network management");
}

int NetSendNmt(VNmtCommand command, const VNodeSelection& selection) {
    const std::vector<uint16_t> ids = selection.Ids();
    if (ids.empty())
        return 0;
    if (!OnlineServices().mSendNmt) {
        TellNotAvailable("Sending NMT commands");
        return 0;
    }
    for (uint16_t id : ids)
        OnlineServices().mSendNmt(command, id);
    return static_cast<int>(ids.size());
}
