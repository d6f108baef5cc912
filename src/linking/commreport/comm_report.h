#pragma once
// The communication report of a node, written from its PDO map at the end of a
// recalculation.

#include "res/res_ids.h"

#include <cstdint>
#include <string>

class VChannel;
class VChannelOwner;
class VMapStruct;
class VPDOCobId;
class VPDOCommPar;
class VPDOMapping;
class VReport;

/// "[prefix]<value hex>H (<id dec> / <id hex>H[ Xtd ]) TransType <type>".
std::string FormatCobIdLine(const VPDOCobId& cobId, const char* prefix);

/// The whole report of the map's node into the report (the links from the map's manager).
void WriteNodeCommReport(VMapStruct& map, VReport& report);
/// The block of one PDO the map uses (number 1-based).
void WritePdoReport(VMapStruct& map, const VPDOCommPar& par, const VPDOMapping& mapping, int number,
                    bool transmit, VReport& report);
/// The node's own PDO n (0-based) that the map does not use: written when it is a fixed
/// active PDO (its COB-ID then recorded in the map); true when it counts as free.
bool WriteUnlinkedPdoReport(VMapStruct& map, int n, bool transmit, VReport& report);
/// The same with the node's communication object of the PDO at hand (null when it has none).
bool WriteUnlinkedPdoReport(VMapStruct& map, int n, bool transmit, const VChannel* commObject,
                            VReport& report);
/// The node's mappable objects without link.
void WriteUnconnectedObjects(VMapStruct& map, VReport& report);
