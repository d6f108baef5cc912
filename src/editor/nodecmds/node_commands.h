#pragma once
// The node box's commands that other modules carry out, installed into the
// node configuration's services at start-up: the variable-list editor, the
// user tools of the context menu and the Make tools behind the node box's
// HasToolFlag. What the commands need of the project (saving it before,
// loading it again after, the tool report, the connection check) comes
// through NodeCommandHooks(), which the project's own module fills.
//
//     InstallNodeCommands();                                  // at start-up
//     NodeCommandHooks().mSaveProject = [] { return SaveProject(); };

#include "base/types/node_id.h"

#include <functional>
#include <string>

class VNodeConfiguration;

/// What the node's commands need of the project (each may be empty: then that step is left
/// out).
struct VNodeCommandHooks {
    /// Saves the project (before an interactive tool run, and before the variable-list
    /// editor when save-before-editing is on); false when it could not be written (the
    /// save has told why), and then nothing that would load the project again runs.
    std::function<bool()> mSaveProject;
    /// Loads the project again (after a waited tool run, and after a cancelled variable-list
    /// editor with save-before-editing). Every box of the old network is gone afterwards.
    std::function<void()> mReloadProject;
    /// Opens the tool report of the node with that id from the report file its tool left.
    std::function<void(VNodeId, const std::string& reportFile)> mShowToolReport;
    /// The PDO connection check after the variable-list editor.
    std::function<void()> mCheckConnections;
};
/// The hooks the installed commands use.
VNodeCommandHooks& NodeCommandHooks();

/// Fills the node configuration's services: the variable-list editor (mode 0), user tool
/// k of the context menu (run interactively; after a waited run and the reload the box of
/// the node's id becomes the active one) and the node's Make tools.
void InstallNodeCommands();
/// Empties those services and the hooks again (tests).
void UninstallNodeCommands();

/// The node box whose node has that id becomes the active box; nothing when none has it.
void ActivateNodeBox(VNodeId id);
