#pragma once
// The network as PDO linking sees it: the nodes of the diagram and a node's PDO
// objects, which PDO linking's installation (linking/nodelink) puts in and tests
// replace by fakes; and the calls to the rest of the program (the project
// directory, messages, questions, report views, the repaint) through
// LinkServices() (base/seams/link_services.h), each with its default.

#include "base/seams/link_services.h"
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

/// The project directory (default: the current directory).
std::filesystem::path LinkProjectDirectory();
/// Shows a text with OK (default: the central message box).
void LinkMessage(int level, const std::string& text);
/// Asks with Yes and No; true for Yes (default: the central message box).
bool LinkAsk(int level, const std::string& text);
/// Asks with Yes, No and Cancel; the answer is the button id (6 Yes, 7 No, 2 Cancel;
/// default: the central message box).
int LinkAskYesNoCancel(int level, const std::string& text);

class VReport;
/// Shows the report forced; true when the user confirmed it (default: false).
bool LinkConfirmReport(VReport& report);
/// Shows the report when it holds something (default: nothing).
void LinkShowReport(VReport& report);
/// Repaints the network window (default: nothing).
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
