#pragma once
// The online tools as the diagram and the main window call them: the
// download dialog, the network scan, the generic-access, LSS and
// network-management sheets, and the NMT commands for a selection of nodes.
// Until the tools are built each tells the user that it is not available yet;
// a tool installs itself by filling its member of OnlineServices().
//
//     VNodeSelection selection;
//     selection.Select(3);
//     NetStartNodes(selection); // nothing is sent for an empty selection

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

/// A selection of nodes by node id (1..127); it holds ids, never nodes, so it stays
/// valid whatever happens to the diagram.
class VNodeSelection {
public:
    static constexpr uint16_t kFirstId = 1;
    static constexpr uint16_t kLastId = 127;

    void Clear() { mSelected.reset(); }
    /// Selects the id; ids outside 1..127 are ignored (false).
    bool Select(uint16_t id);
    bool IsSelected(uint16_t id) const { return id <= kLastId && mSelected.test(id); }
    bool IsEmpty() const { return mSelected.none(); }
    /// The selected ids in ascending order.
    std::vector<uint16_t> Ids() const;

private:
    std::bitset<kLastId + 1> mSelected;
};

/// NMT commands the diagram sends to selected nodes.
enum class VNmtCommand : uint8_t {
    kStart = 1, ///< start remote node
    kStop = 2,  ///< stop remote node
    kEnterPreOperational = 128,
    kResetNode = 129,
    kResetCommunication = 130,
};

/// The installed tools; an empty member means the tool is not built yet.
struct VOnlineServices {
    /// The download dialog for the selection (null: all nodes) with its mode (1 or 0).
    std::function<void(const VNodeSelection*, int mode)> mDownload;
    std::function<void(int)> mNetworkScan;
    /// Readies the project for a scan: with `wholeNetwork` a new project after saving (or
    /// asking to save) the current one, else an empty network in place of an untouched one;
    /// false when the user cancelled. Installed by the application.
    std::function<bool(bool wholeNetwork)> mPrepareNetworkScan;
    /// Told when a scan has closed; `changed` when it found nodes or its read values were
    /// taken. Installed by the application (the project's message database follows).
    std::function<void(bool changed)> mAfterNetworkScan;
    std::function<void()> mGenericAccess;
    std::function<void()> mLss;
    /// The network-management sheet of the node with that id.
    std::function<void(uint16_t nodeId)> mNodeManagement;
    /// Sends one NMT command to one node.
    std::function<void(VNmtCommand, uint16_t nodeId)> mSendNmt;
    /// The dialog that saves the configuration in the network and its manager.
    std::function<void()> mNetSave;
};
VOnlineServices& OnlineServices();

/// Tells the user that a service has not been built yet ("<what> is not available yet.").
void TellNotAvailable(const char* what);

/// Command 411 and the group download: the download dialog for the selection.
void RunDownloadDialog(const VNodeSelection* selection, int mode);
/// Command 416: the configuration saved in the network and its configuration manager.
void OpenNetSaveDialog();
/// Command 421: the scan options, then the scan.
void RunNetworkScan(int options);
/// Command 417: the "Generic Access" sheet.
void OpenGenericAccessSheet();
/// Command 418: the "LSS" sheet.
void OpenLssSheet();
/// The network-management sheet of one node.
void OpenNodeManagementSheet(uint16_t nodeId);

/// Sends the NMT command to every selected node; an empty selection sends nothing (and
/// never a command to all nodes). The number of nodes addressed.
int NetSendNmt(VNmtCommand command, const VNodeSelection& selection);
inline int NetStartNodes(const VNodeSelection& s) {
    return NetSendNmt(VNmtCommand::kStart, s);
}
inline int NetEnterPreOperational(const VNodeSelection& s) {
    return NetSendNmt(VNmtCommand::kEnterPreOperational, s);
}
inline int NetResetNodes(const VNodeSelection& s) {
    return NetSendNmt(VNmtCommand::kResetNode, s);
}
