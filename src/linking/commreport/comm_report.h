#pragma once
// The communication report of a node, written from its PDO map at the end of a
// recalculation.

#include <cstdint>
#include <string>

class VChannel;
class VChannelOwner;
class VMapStruct;
class VPDOCobId;
class VPDOCommPar;
class VPDOMapping;
class VReport;

/// Resource numbers of the report's texts.
constexpr int kResCommNoValidCobId = 3970;   ///< a used PDO without valid COB-ID
constexpr int kResCommTitle = 3971;          ///< title of a node's report
constexpr int kResCommTxHeading = 3972;      ///< before the number of transmit PDOs
constexpr int kResCommOneTx = 3973;          ///< after the number: one transmit PDO
constexpr int kResCommSeveralTx = 3974;      ///< after the number: several
constexpr int kResCommOneFree = 3975;        ///< one free PDO
constexpr int kResCommSeveralFree = 3976;    ///< after the count of free PDOs
constexpr int kResCommOneRx = 3977;          ///< after the number: one receive PDO
constexpr int kResCommSeveralRx = 3978;      ///< after the number: several
constexpr int kResCommNoMappable = 3979;     ///< the node has no mappable object
constexpr int kResCommOneUnconnected = 3980; ///< one mappable object without link
constexpr int kResCommUnconnected = 3981;    ///< after the count of unconnected objects
constexpr int kResCommNoneConnected = 3982;  ///< no mappable object has a link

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
