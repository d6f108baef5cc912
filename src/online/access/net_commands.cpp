// The network menu's commands on the CAN access object.

#include "online/access/net_commands.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "online/access/co_master.h"

NodeSelection gNodeSelection;

void NetGoOnline() {
    VCOMaster* can = GetCanAccess();
    if (can->IsOnline()) {
        int answer = MessageBoxStr(0, VResStr(kResGoOnlineAgain).GetText(),
                                   msgbox::kMbYesNo | msgbox::kMbIconQuestion);
        if (answer != msgbox::kIdYes)
            return;
        can->Disconnect();
    }
    can->Connect(true);
}

void NetGoOffline() {
    GetCanAccess()->Disconnect();
}

bool NetIsOnline() {
    return GetCanAccess()->IsOnline();
}

void NetSendNmtToSelection(const NodeSelection* selection, uint32_t command) {
    VCOMaster* can = GetCanAccess();
    if (!selection) {
        can->SendNmtCommand(0, command);
        return;
    }
    for (size_t id = 1; id < selection->entries.size(); ++id)
        if (selection->entries[id].selected)
            can->SendNmtCommand(static_cast<uint8_t>(id), command);
}

void NetStartNodes(const NodeSelection* selection) {
    NetSendNmtToSelection(selection, kNmtStart);
}

void NetEnterPreOperational(const NodeSelection* selection) {
    NetSendNmtToSelection(selection, kNmtEnterPreOperational);
}

void NetResetNodes(const NodeSelection* selection) {
    NetSendNmtToSelection(selection, kNmtResetNode);
}

bool NetTestDriver(const std::string& interfaceName) {
    return GetCanAccess()->TestDriver(interfaceName);
}

void ClearNodeSelection(NodeSelection* selection) {
    if (selection)
        selection->entries.fill(NodeSelection::Entry{});
}
