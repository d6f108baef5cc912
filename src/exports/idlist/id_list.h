#pragma once
// Which message uses each 11-bit identifier of the network, built with the producers
// of the message-database export (so the names and the first-come rule are the
// same), then filled up with the standard CANopen messages and the reserved
// identifiers of DBT.INI on the identifiers that are still free.
//
//   VUsedIDList names;
//   CollectCobIdNames(names, VSigdexNetwork::Current());
//   ReportCobIdNames(names, gReport);

#include "exports/dbc/dbc_export.h"

#include <array>
#include <cstddef>
#include <string>

class VReport;

/// A name per identifier 0..2047; every higher index refers to one spare entry, whose
/// writes are forgotten.
class VUsedIDList {
public:
    static constexpr size_t kSize = 2048;
    std::string& operator[](size_t id);
    const std::string& operator[](size_t id) const;
    /// Number of identifiers with a name.
    size_t CountNamed() const;

private:
    std::array<std::string, kSize> mNames;
    std::string mSpare;
};

/// The export target that stores each message's name at its identifier.
class VExportContainerDataList : public VExportContainerData {
public:
    VExportContainerDataList(VUsedIDList& names, const VSigdexNetwork& network)
        : mNames(names), mNetwork(network) {}
    /// Adds the standard names on the identifiers still free.
    ~VExportContainerDataList() override;
    bool Open(const std::string&) override { return true; }
    void AddMessage(const VSDXMsg& message, const std::vector<VSDXSig>& signals) override;

private:
    void AddStandardNames();
    void AddIfFree(uint32_t id, const std::string& name);

    VUsedIDList& mNames;
    const VSigdexNetwork& mNetwork;
};

/// Fills the table with the names of the messages of the network.
void CollectCobIdNames(VUsedIDList& names, const VSigdexNetwork& network);
/// The same for the program's network.
void CollectCobIdNames(VUsedIDList& names);

/// Empties the report and writes the table into it: text 3758, a blank line, then per
/// named identifier "id\t\t0xhex\t\tname". When the report cannot take every line, its
/// last line says how many identifiers were left out.
void FormatCobIdNames(const VUsedIDList& names, VReport& report);
/// FormatCobIdNames into the program's report, which is then shown.
void ReportCobIdNames(const VUsedIDList& names);

/// Adds `line` to the report while it leaves room for a closing line of `reserve`
/// characters; false (nothing added) when it does not fit.
bool AddReportLineWithin(VReport& report, const std::string& line, size_t reserve);
