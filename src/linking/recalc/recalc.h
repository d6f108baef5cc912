#pragma once
// The recalculation of the PDO configuration: every node gets a PDO map, every
// link is placed into PDOs, every PDO gets an identifier, the findings are
// reported, and only a run without findings that the user confirms writes the
// PDO objects back into the nodes.

#include "linking/pdomap/map_node.h"

#include <cstdio>
#include <functional>
#include <memory>

class VCnxnMgr;
class VChannelOwner;
class VReport;

/// Resource numbers of the recalculation's texts.
constexpr int kResRecalcHeading = 3880;    ///< heading in the project report file
constexpr int kResRecalcWritten = 3929;    ///< heading of the write-back report
constexpr int kResRecalcNoFindings = 3991; ///< in front of a report without entries
constexpr int kResRecalcKeepIds = 5299;    ///< question: reassign all identifiers?

/// Makes the PDO map's view of a node (the device model's adapter by default, once
/// installed).
using VMapNodeFactory = std::function<std::unique_ptr<VPdoMapNode>(VChannelOwner& node)>;
void SetMapNodeFactory(VMapNodeFactory factory);

/// Runs the recalculation on the manager's links (findings into the report). With a file the
/// report is written there and nothing changes in the nodes. Returns the number of report
/// entries, plus one when the write-back produced entries.
int Recalculate(VCnxnMgr& mgr, VReport& report, bool showReport, bool reassignAll, FILE* file,
                int* section, int* counter);
/// The recalculation command: asks whether to reassign the identifiers when PDOs carry the
/// PDO mark (Cancel ends it), then recalculates with the report shown.
void RecalculateAsk(VCnxnMgr& mgr, VReport& report);
/// The project report's consistency chapter: a recalculation written into the file.
int WriteConsistencyReport(VCnxnMgr& mgr, VReport& report, FILE* file, int section, int* counter);
