#pragma once
// The tool-variable report of a node: what a user tool's report file says
// about the node's variables (unresolved, type mismatch, unused), the marks it
// puts on the node's objects, and the two corrections the user may choose:
// the data types of mismatched objects and new network variables for the
// unresolved names. The report file is read defensively: one that cannot be
// read, is too large, holds binary data or names impossible counts is refused
// with a message and nothing is acted on.
//
//     VToolReportFile file;
//     if (ReadToolReportFile(path, file, problem)) {
//         VToolReport report(node);
//         report.Load(file, findings);
//         report.CorrectTypes(all, findings);
//     }

#include "include/canopen/access_type.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class VNetNode;
class VReport;
class VChannel;

/// Sections of a tool's report file.
constexpr const char* kToolRepUnresolved = "UNRESOLVED";
constexpr const char* kToolRepTypeMismatch = "TYPEMISMATCH";
constexpr const char* kToolRepUnused = "UNUSED";
/// Largest report file read, and most items of one section.
constexpr uintmax_t kMaxToolReportBytes = 1024 * 1024;
constexpr int kMaxToolReportItems = 4096;
/// Longest variable name and direction kept.
constexpr size_t kMaxToolVarName = 499;
constexpr size_t kMaxToolVarDir = 18;
/// The object marks of the three categories (the variable-list editor's filter).
constexpr uint32_t kToolMarkUnresolved = 1;
constexpr uint32_t kToolMarkTypeMismatch = 2;
constexpr uint32_t kToolMarkUnused = 4;

/// One item of a section as the file gives it.
struct VToolReportItem {
    std::string name;
    int iecType = 0;
    std::string dir; ///< lower-case
};

/// The three sections of a report file; an item without name stays in its place.
struct VToolReportFile {
    std::vector<VToolReportItem> unresolved, typeMismatch, unused;
    int Items() const {
        return static_cast<int>(unresolved.size() + typeMismatch.size() + unused.size());
    }
};

/// Reads a report file; false with the message in `problem` when it cannot be
/// read, is larger than kMaxToolReportBytes, holds binary data or names more than
/// kMaxToolReportItems items or a negative count in a section.
bool ReadToolReportFile(const std::filesystem::path& file, VToolReportFile& out,
                        std::string& problem);

/// The name of an IEC type code ("?" for an unknown code).
const char* IecTypeName(int iecType);
/// The CANopen data type of an IEC type code; 0 when there is none.
uint32_t IecCanopenType(int iecType);
/// Whether an IEC type and a CANopen data type agree.
bool IecTypeAgrees(int iecType, uint32_t dataType);

/// One entry of a list of the report.
struct VTRDListEntry {
    std::string name;
    int iecType = 0;
    uint32_t dataType = 0; ///< of the matching node object, 0 when none
    canopen::AccessType access = canopen::AccessType::ReadOnly;
    bool done = false; ///< handled (or special, per list)
    bool used = false; ///< the file gave a name for this entry
};

/// The entries of one category with its counters.
class VTRDList {
public:
    void Allocate(size_t n);
    VTRDListEntry* At(size_t i) { return i < mEntries.size() ? &mEntries[i] : nullptr; }
    size_t Count() const { return mEntries.size(); }
    size_t Peak() const { return mPeak; }
    size_t Kept() const { return mKept; }
    /// Removes the entries that are done, keeping the order.
    void Compact();
    void Clear() { mEntries.clear(); }
    const std::vector<VTRDListEntry>& Entries() const { return mEntries; }

private:
    std::vector<VTRDListEntry> mEntries;
    size_t mPeak = 0;
    size_t mKept = 0;
};

/// The report of one node (see the file comment).
class VToolReport {
public:
    /// `applicationName` names the program in the type-mismatch lines.
    VToolReport(VNetNode& node, std::string applicationName);

    /// Fills the three lists from the file, marks the node's objects and adds every
    /// inconsistency to `findings` (errors count 1).
    void Load(const VToolReportFile& file, VReport& findings);

    /// Corrects the data type of the mismatch entries at `indexes` (all when empty
    /// and `all`); an entry whose tool type has no CANopen data type is refused,
    /// the object keeps its type.
    void CorrectTypes(const std::vector<size_t>& indexes, VReport& findings);
    /// Creates the network variables of the unresolved entries at `indexes`.
    void CreateVariables(const std::vector<size_t>& indexes, VReport& findings);
    /// Removes the handled entries of all lists.
    void Compact();

    /// The text of each list's lines as the dialog shows them.
    std::vector<std::string> UnresolvedLines() const;
    std::vector<std::string> TypeMismatchLines() const;
    std::vector<std::string> UnusedLines() const;
    /// The variable-list editor's mode after the report: 1, 2, 4 or 7.
    int VarListMode() const;

    VTRDList& Unresolved() { return mUnresolved; }
    VTRDList& TypeMismatch() { return mTypeMismatch; }
    VTRDList& Unused() { return mUnused; }
    VNetNode& Node() { return mNode; }

private:
    /// The node's objects of that name (case-insensitive), in walk order.
    std::vector<VChannel*> Named(const std::string& name) const;
    void ReadAccess(const VToolReportItem& item, VTRDListEntry& entry, VReport& findings) const;
    void CheckType(const VTRDListEntry& entry, VReport& findings) const;

    VNetNode& mNode;
    std::string mApplicationName;
    VTRDList mUnresolved, mTypeMismatch, mUnused;
};
