#pragma once
// DBT.INI, the project's list of reserved CAN identifiers: section RESERVED,
// key Count and the numbered entries 1..Count, each "<identifier> <comment>".
// One rule decides for every reader and the writer which entry reserves an
// identifier (ReadReservedIdText).

#include "base/projdir/project_dir.h"
#include "res/res_ids.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class VMemIniFile;
class VSection;

constexpr const char* kDBTFileName = kReservedIdFileName;
constexpr const char* kDBTSection = "RESERVED";
constexpr const char* kDBTCountKey = "Count";
/// Entries the list holds and the file takes.
constexpr int kMaxDBTEntries = 2031;
/// Slots of the list.
constexpr int kDBTListSize = 2032;

/// What the identifier text of an entry says.
struct VReservedIdText {
    enum Kind {
        kNone,       ///< no number, or the number 0: not an entry
        kOutOfRange, ///< a number whose identifier (bits 0..27) is 0 or above 2031
        kReserved,   ///< reserves identifier mId (1..2031)
    };
    Kind mKind = kNone;
    uint32_t mValue = 0; ///< the number as read (flags included)
    uint32_t mId = 0;    ///< its identifier bits
    bool IsReserved() const { return mKind == kReserved; }
};
/// Reads the number at the start of the text ("%i": decimal, 0x hexadecimal, 0 octal).
VReservedIdText ReadReservedIdText(std::string_view text);

/// The values of the numbered keys 1..Count of the section, in key order (missing keys are
/// left out), at most `limit`. Works from the keys present, so a huge Count costs nothing.
std::vector<std::string> ReadNumberedValues(const VSection* section, int64_t count, size_t limit);

/// One entry of the list: identifier text and comment.
struct sDBTInfo {
    std::string mId;
    std::string mComment;
    void Clear() {
        mId.clear();
        mComment.clear();
    }
};

/// Splits a value into identifier text and comment: the comment starts at the first word
/// after the number, the identifier text is what comes before it, trimmed.
sDBTInfo SplitDBTValue(std::string_view value);

/// The reserved identifiers as the reserved-identifier page edits them: 2032 entries.
class VDBTGridList {
public:
    VDBTGridList() : mEntries(kDBTListSize) {}

    sDBTInfo& operator[](int i) { return mEntries.at(static_cast<size_t>(i)); }
    const sDBTInfo& operator[](int i) const { return mEntries.at(static_cast<size_t>(i)); }
    int GetSize() const { return kDBTListSize; }
    /// Number of leading entries with an identifier text.
    int CountFilled() const;
    /// Empties every entry.
    void Clear();

    /// Replaces the list by DBT.INI of `directory` (read only): entries 1..Count while fewer
    /// than 2031 were taken; entries whose number reads as 0 are dropped. A missing file
    /// gives an empty list.
    void ReadDBTIni(const std::filesystem::path& directory);
    /// Writes the section RESERVED of DBT.INI in `directory` (other sections stay): every
    /// entry (at most 2031) that reserves an identifier, numbered from 1, then Count in
    /// hexadecimal. On failure shows "Error writing DBT.INI" and returns false.
    bool WriteDBTIni(const std::filesystem::path& directory) const;

    /// Fills from / writes into an INI file already in memory.
    void ReadFrom(VMemIniFile& file);
    void WriteTo(VMemIniFile& file) const;

private:
    std::vector<sDBTInfo> mEntries;
};

/// Walks the entries of a list that reserve an identifier.
class VDBTIter {
public:
    explicit VDBTIter(const VDBTGridList* list) : mList(list) {}
    virtual ~VDBTIter() = default;
    /// The next reserving entry, or null at the end.
    const sDBTInfo* Next();
    void Restart() { mPos = 0; }

private:
    const VDBTGridList* mList;
    int mPos = 0;
};

/// A VDBTIter over a list of its own, read from DBT.INI of the project directory.
class VDBTFileIter : public VDBTIter {
public:
    /// Reads DBT.INI of `directory`; the default is the linking project directory.
    VDBTFileIter();
    explicit VDBTFileIter(const std::filesystem::path& directory);
    const VDBTGridList& GetList() const { return mOwnList; }

private:
    VDBTGridList mOwnList;
};

/// The project report's list of reserved identifiers: heading (text 3896 with the section
/// number and the raised counter filled in), one "id\tcomment" line per entry, a blank line.
std::string FormatReservedIds(const std::filesystem::path& directory, int section, int* counter);
/// FormatReservedIds written into an open file.
void WriteReservedIds(FILE* file, const std::filesystem::path& directory, int section,
                      int* counter);
