#pragma once
// The network as PDO linking sees it: the nodes of the diagram, the project
// directory and the message box. The network window, the project directory
// manager and the application install the real ones; tests install fakes.

#include "model/channel/channel_owner.h"

#include <filesystem>
#include <functional>
#include <string>

/// The nodes of the network, as the connection manager walks them.
class VLinkNetwork {
public:
    virtual ~VLinkNetwork() = default;
    /// Calls `visit` for the node of every node box, in the diagram's visiting order.
    virtual void ForEachNode(const std::function<void(VChannelOwner& node)>& visit) = 0;
};

/// Installs the network (null: no network, every walk visits nothing). The caller keeps
/// ownership and removes it before destroying it.
void SetLinkNetwork(VLinkNetwork* network);
/// The installed network, or null.
VLinkNetwork* GetLinkNetwork();
/// Walks the installed network; nothing when none is installed.
void LinkForEachNode(const std::function<void(VChannelOwner& node)>& visit);

/// Where the project's files (DBT.INI) lie. The default answers the current directory.
using VLinkProjectDirFn = std::function<std::filesystem::path()>;
/// Installs the project directory source (empty function: back to the default).
void SetLinkProjectDirectory(VLinkProjectDirFn source);
/// The project directory (the current directory unless a source is installed).
std::filesystem::path LinkProjectDirectory();

/// What shows a message to the user: level and text.
using VLinkMessageFn = std::function<void(int level, const std::string& text)>;
/// Installs the message sink (empty function: back to the central message box).
void SetLinkMessageHandler(VLinkMessageFn handler);
/// Shows a text with OK through the installed sink (default: the central message box).
void LinkMessage(int level, const std::string& text);
