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

/// What asks the user a yes/no question: level and text; true for Yes.
using VLinkAskFn = std::function<bool(int level, const std::string& text)>;
/// Installs the question sink (empty function: back to the central message box).
void SetLinkQuestionHandler(VLinkAskFn handler);
/// Asks with Yes and No through the installed sink (default: the central message box).
bool LinkAsk(int level, const std::string& text);

/// Asks with Yes, No and Cancel; the answer is the button id (6 Yes, 7 No, 2 Cancel).
using VLinkAsk3Fn = std::function<int(int level, const std::string& text)>;
/// Installs the three-way question sink (empty: back to the central message box).
void SetLinkQuestion3Handler(VLinkAsk3Fn handler);
int LinkAskYesNoCancel(int level, const std::string& text);

class VReport;
/// What shows a report when it holds something (not forced), what shows it forced and
/// tells whether the user confirmed it with OK, and what repaints the network.
struct VLinkViewHooks {
    std::function<void(VReport& report)> mShowReport;
    std::function<bool(VReport& report)> mConfirmReport;
    std::function<void()> mRedrawNetwork;
};
/// Shows the report forced; true when the user confirmed it (false without a hook).
bool LinkConfirmReport(VReport& report);
/// Installs the hooks (empty members do nothing; nothing is installed at start).
void SetLinkViewHooks(VLinkViewHooks hooks);
/// Shows the report through the installed hook.
void LinkShowReport(VReport& report);
/// Repaints the network window through the installed hook.
void LinkRedrawNetwork();

class VChannel;
/// What the rebuild of the links needs of a node to make objects its PDOs map.
class VLinkNodeObjects {
public:
    virtual ~VLinkNodeObjects() = default;
    /// The mapping value names an index in a network-variable segment of the PDO's direction.
    virtual bool IsNetVarEntry(VChannelOwner& node, uint16_t pdoIndex, uint32_t mapping) = 0;
    /// Data type of the object a mapping value of mapping object pdoIndex names.
    virtual uint32_t GetMappedDataType(VChannelOwner& node, uint16_t pdoIndex,
                                       uint32_t mapping) = 0;
    /// Inserts a new object or sub-object into the node, which owns it afterwards.
    virtual void InsertObject(VChannelOwner& node, VChannel* object) = 0;
};
/// Installs the node services (null: objects cannot be made). The caller keeps ownership.
void SetLinkNodeObjects(VLinkNodeObjects* objects);
VLinkNodeObjects* GetLinkNodeObjects();
