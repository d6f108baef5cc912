#pragma once
// The network menu's commands on the CAN access object: going online and
// offline, the online test of the command enablers, NMT commands to all nodes
// or to a selection of nodes, and the driver interface test.
//
//     ClearNodeSelection(&gNodeSelection);
//     gNodeSelection.entries[3].selected = 1;
//     NetStartNodes(&gNodeSelection); // one NMT start frame to node 3

#include "res/res_ids.h"

#include <array>
#include <cstdint>
#include <string>

class VNetNode;

/// NMT commands as the master library numbers them.
constexpr uint32_t kNmtStop = 4;
constexpr uint32_t kNmtStart = 5;
constexpr uint32_t kNmtResetNode = 6;
constexpr uint32_t kNmtResetCommunication = 7;
constexpr uint32_t kNmtEnterPreOperational = 127;

/// Nodes chosen for a command, indexed by node id 0..127.
struct NodeSelection {
    struct Entry {
        uint8_t selected = 0;
        uint32_t value = 0;
        VNetNode* node = nullptr; ///< the project node of the id, when the chooser knows it
    };
    std::array<Entry, 128> entries{};
};

/// The program's one selection (cleared at start).
extern NodeSelection gNodeSelection;

/// Goes online; while online asks first (No leaves it as it is, Yes reconnects).
void NetGoOnline();
void NetGoOffline();
bool NetIsOnline();
/// With a selection: the command to every selected node 1..127 in ascending order; without:
/// one frame to all nodes.
void NetSendNmtToSelection(const NodeSelection* selection, uint32_t command);
void NetStartNodes(const NodeSelection* selection);
void NetEnterPreOperational(const NodeSelection* selection);
void NetResetNodes(const NodeSelection* selection);
/// The driver test of the access object; true when the interface was found.
bool NetTestDriver(const std::string& interfaceName);
/// Clears flag, value and node of all 128 entries.
void ClearNodeSelection(NodeSelection* selection);
