#pragma once
// The working copy of a node's plugged modules that the module page edits: the
// page's steps (plug, unplug, move) change only the copy until it is applied.

#include "model/modular/node_modules.h"

#include <string>

class VMemIniFile;
class VNetNode;

/// Plugged modules being edited for one node.
class VModMgr {
public:
    /// A copy of the node's selection.
    explicit VModMgr(VNetNode& node);

    /// Takes the node's selection again (after another page changed the node).
    void Reload();
    const VSelectedNodeModules& GetSelection() const { return mSelection; }
    /// Appends supported module n (0-based); ignored outside the supported modules.
    void Plug(int module);
    /// Removes the module at place i (ignored outside the list).
    void Unplug(int place) { mSelection.RemoveAt(place); }
    /// Moves the module at place i one place later or earlier; returns its new place.
    int MoveLater(int place);
    int MoveEarlier(int place);
    /// Expands the working copy into the node (BuildModuleObjects); 1 on success.
    int Apply(VMemIniFile* descriptions = nullptr);
    /// The comment of supported module n ("M%dComments") from a device file.
    static std::string GetModuleComment(VMemIniFile& deviceFile, int module);

private:
    VNetNode& mNode;
    VSelectedNodeModules mSelection;
};
