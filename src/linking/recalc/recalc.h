#pragma once
// The recalculation of the PDO configuration: every node gets a PDO map, every
// link is placed into PDOs, every PDO gets an identifier, the findings are
// reported, and only a run without findings that the user confirms writes the
// PDO objects back into the nodes.

#include "linking/pdomap/map_node.h"
#include "res/res_ids.h"

#include <cstdio>
#include <functional>
#include <memory>

class VCnxnMgr;
class VChannelOwner;
class VReport;

/// Makes the PDO map's view of a node (the device model's adapter by default, once
/// installed).
using VMapNodeFactory = std::function<std::unique_ptr<VPdoMapNode>(VChannelOwner& node)>;
void SetMapNodeFactory(VMapNodeFactory factory);

/// How a recalculation runs.
struct VRecalcOptions {
    /// A run without findings shows its report and writes back only when the user confirms
    /// it; otherwise it writes back at once.
    bool confirmReport = false;
    /// Every PDO gets a new identifier; otherwise the identifiers the nodes already use for
    /// links that carry PDO indexes are kept.
    bool reassignAll = true;
    /// The report is written into this file, and nothing changes in the nodes.
    FILE* file = nullptr;
    /// The run only reports (into the file when one is given): nothing is shown and nothing
    /// changes in the nodes.
    bool reportOnly = false;
    /// With a counter the report starts with the chapter heading "section.counter" (the
    /// counter raised first) and the recalculation's heading.
    int section = 0;
    int* counter = nullptr;
};

/// Runs the recalculation on the manager's links (findings into the report). Returns the
/// number of report entries, or 1 when a run without entries wrote back with findings.
int Recalculate(VCnxnMgr& mgr, VReport& report, const VRecalcOptions& options);
/// The recalculation command: asks whether to reassign the identifiers when PDOs carry the
/// PDO mark (Cancel ends it), then recalculates with the report shown.
void RecalculateAsk(VCnxnMgr& mgr, VReport& report);
/// The project report's consistency chapter: a recalculation written into the file; it
/// changes no node, also without a file (which is reported).
int WriteConsistencyReport(VCnxnMgr& mgr, VReport& report, FILE* file, int section, int* counter);
