#pragma once
// The PDOs that already use an identifier the reserved-identifier list takes away.

#include <vector>

class VChannelOwner;
class VDBTGridList;
class VReport;

/// Adds a "Fix PDO!" line (counted) to the report for every PDO communication object with
/// the PDO mark whose COB-ID is one of the list's identifiers; the number of such lines.
int ReportReservedIdConflicts(const VDBTGridList& list, const std::vector<VChannelOwner*>& nodes,
                              VReport& report);

/// What applying a new list does before the PDO allocation uses it (DBT.INI already holds
/// the list): the conflicts of the program's nodes are shown in the program's report, and
/// when there are any the PDO configuration is recalculated, keeping the other
/// identifiers.
void CheckReservedIdConflicts(const VDBTGridList& list);
