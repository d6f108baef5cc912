#pragma once
// The nodes' part of the make command: every node box runs its node's Make
// tools until one of them leaves a report file name in its node's DCF
// (Tools/ReportFile); after the project is loaded again, that node's tool
// report is shown in the tool report dialog.
//
//     const VNodeId reported = RunNodeMakeTools();
//     ...                                   // make script, project reloaded
//     if (reported.GetId() > 0) ShowNodeToolReport(reported);

#include "base/types/node_id.h"

#include <optional>
#include <string>

/// Walks the diagram until a node box's Make tools leave a report; that node's id, or none.
std::optional<VNodeId> RunNodeMakeTools();

/// Shows the tool report of the node with that id in the tool report dialog (the report's
/// name leaves the node's DCF); false when there is nothing to show.
bool ShowNodeToolReport(VNodeId id);
