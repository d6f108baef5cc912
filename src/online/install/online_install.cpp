#include "online/install/online_install.h"

#include "online/access/co_master.h"
#include "online/access/net_commands.h"
#include "model/node/netnode.h"
#include "model/nodeiter/node_iter.h"
#include "online/download/download_dlg.h"
#include "online/cfgmgr/netsave_dlg.h"
#include "libs/branding/branding.h"
#include "online/nmtsheet/nmt_sheet.h"
#include "online/generic/generic_sheet.h"
#include "online/lss/lss_sheet.h"
#include "online/scan/scan_dlg.h"
#include "base/seams/online_services.h"

namespace {

/// The download dialog's selection for the chosen ids: each selected id with the
/// network's node of that id, looked up now (the selection itself keeps ids only).
NodeSelection SelectionOf(const VNodeSelection& chosen) {
    NodeSelection selection;
    ForEachNetNode([&](VNetNode* node) {
        const uint16_t id = node ? node->GetNodeId().GetId() : 0;
        if (id >= VNodeSelection::kFirstId && id <= VNodeSelection::kLastId &&
            chosen.IsSelected(id)) {
            selection.entries[id].selected = 1;
            selection.entries[id].node = node;
        }
    });
    return selection;
}

/// The master library's number of an NMT command (its numbers are not the protocol's).
uint32_t MasterNmtCommand(VNmtCommand command) {
    switch (command) {
    case VNmtCommand::kStart:
        return kNmtStart;
    case VNmtCommand::kStop:
        return kNmtStop;
    case VNmtCommand::kEnterPreOperational:
        return kNmtEnterPreOperational;
    case VNmtCommand::kResetNode:
        return kNmtResetNode;
    case VNmtCommand::kResetCommunication:
        return kNmtResetCommunication;
    }
    return kNmtStart;
}

} // namespace

void InstallOnlineTools() {
    VOnlineServices& services = OnlineServices();
    services.mDownload = [](const VNodeSelection* chosen, int mode) {
        if (!chosen) {
            RunDownloadDialog(static_cast<const NodeSelection*>(nullptr), mode != 0);
            return;
        }
        const NodeSelection selection = SelectionOf(*chosen);
        RunDownloadDialog(&selection, mode != 0);
    };
    services.mNetSave = [] {
        // For one manufacturer's branding the command does nothing.
        if (UsrGetManufacturer() != "Tambrosk")
            RunNetSaveDialog();
    };
    services.mNodeManagement = [](uint16_t nodeId) { RunNodeManagementSheetOf(nodeId); };
    InstallNodeManagementSheet();
    services.mGenericAccess = RunGenericAccessSheet;
    services.mLss = RunLssSheet;
    services.mNetworkScan = [](int) {
        RunNetworkScanDialogs([](const VScanOptions& options) {
            const auto& prepare = OnlineServices().mPrepareNetworkScan;
            return !prepare || prepare(options.mWholeNetwork);
        });
    };
    services.mSendNmt = [](VNmtCommand command, uint16_t nodeId) {
        GetCanAccess()->SendNmtCommand(static_cast<uint8_t>(nodeId), MasterNmtCommand(command));
    };
}
