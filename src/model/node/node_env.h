#pragma once
// The node's calls to the rest of the program (base/seams/node_services.h), each
// with the default that serves while its member of NodeServices() is empty: the
// branding's edition name, the central message box, the status-bar seam, the global
// configuration's settings, the directory bases, the clock and a plain file copy.
// Tests put the services back with a VServicesGuard or `NodeServices() = {}`.

#include "base/seams/node_services.h"

#include <cstdint>
#include <ctime>
#include <string>

class VNetNode;
class VChannel;

/// One pass of the online layer's message pump (default: nothing).
void NodePumpMessages();
/// The name of the running program edition (default: the branding's name of the edition).
std::string NodeApplicationName();
/// Shows a failure to the user through `services` (default: the central message box,
/// level 0).
void NodeShowMessage(const std::string& text, const VNodeServices& services = NodeServices());
/// Shows a text in the status bar (default: the status-bar seam).
void NodeStatusText(const std::string& text);
/// The AllowDS306 option (default: the global configuration's display option).
bool NodeAllowCompact();
/// The network settings (default: the global configuration's network settings).
uint32_t NodeNetBaudrate();
std::string NodeNetworkName();
uint32_t NodeNetNumber();
/// The project directory, "" while no project is named (default: the project directory
/// base).
std::string NodeProjectDirectory();
/// The EDS library directory (default: the EDS directory base).
std::string NodeEdsDirectory();
/// The local time for the modification stamps (default: the clock).
std::tm NodeLocalTime();
/// Copies a file, true on success; `error` receives the system's text (default: a plain
/// file copy that overwrites the destination).
bool NodeCopyFile(const std::string& from, const std::string& to, std::string& error);
/// Brings sub-index 0 of a dynamic-range array up to date (skipped while not installed).
void NodeUpdateNrOfElements(VNetNode& node, VChannel& array);
/// Shows the global report after refused re-packing (default: nothing).
void NodeShowNetVarReport();
/// The COB-ID of a new default PDO (default: the wanted value).
uint32_t NodeAllocateDefaultPdoCobId(uint16_t nodeId, uint16_t commIndex, uint32_t wanted);
