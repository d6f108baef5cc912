#pragma once
// The dialogs and commands behind the boxes of the network diagram
// (diagram/nodecfg and diagram/group), which the editor's modules own: the node
// configuration sheet, the graphic connection, the PDO assignment and the
// recalculation after it, the variable-list editor, the user tools and the Make
// tools, the upkeep after the sheet, and the group dialog. Each module fills its
// member at start-up, tests their fakes (see services.h); a box whose member is
// empty tells the user that the service is not available yet.
//
//     NodeConfigurationServices().mVarListEditor = [](VNetNode& node) { EditVarList(node); };

#include "base/seams/services.h"

#include <functional>

class VNetNode;
class VNodeConfiguration;
struct VGroupCfgDlgTransferBuffer;

/// The dialogs behind the node box's commands.
struct VNodeConfigurationServices {
    /// The "Node Configuration" sheet; true when closed with OK.
    std::function<bool(VNodeConfiguration&)> mEditConfiguration;
    /// The graphic connection dialog between two nodes.
    std::function<void(VNetNode& source, VNetNode& target)> mGraphicConnection;
    /// One run of the PDO assignment dialog; true when it ended with OK.
    std::function<bool(VNetNode&)> mPdoAssignment;
    /// The recalculation after an assignment; the number of changes.
    std::function<int()> mRecalculate;
    /// The variable-list editor.
    std::function<void(VNetNode&)> mVarListEditor;
    /// Runs user tool `index` (0-based) of the configuration's node.
    std::function<void(VNodeConfiguration&, int index)> mRunTool;
    /// Runs the node's Make tools; true when one of them left a report.
    std::function<bool(VNodeConfiguration&)> mRunMakeTools;
    /// Rebuilds the node's module objects after the sheet.
    std::function<void(VNetNode&)> mRebuildModules;
    /// Looks for the master node again after the sheet.
    std::function<void()> mDetectMasterNode;
};
VNodeConfigurationServices& NodeConfigurationServices();

/// The dialog behind the group box's settings command.
struct VGroupConfigurationServices {
    /// The group dialog over the group's name, id and comment; true on OK.
    std::function<bool(VGroupCfgDlgTransferBuffer&)> mGroupDialog;
};
VGroupConfigurationServices& GroupConfigurationServices();
