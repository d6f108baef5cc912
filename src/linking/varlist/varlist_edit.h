#pragma once
// The working copy behind the variable-list editor: every object and sub-object
// of a node as an editable copy, the rows the filter keeps, adding and deleting
// entries, the checks before the edits are taken, and writing them into the
// node. Until Apply the node is not touched, so a cancelled edit leaves it as
// it was. Entries deleted on Apply leave no PDO link and no object link behind.
//
//     VVarListEdit edit(node);
//     edit.Refill(true, 0);
//     edit.SetCellText(0, kVarColName, "Speed");
//     if (edit.Check().empty()) edit.Apply();

#include "res/res_ids.h"

#include <memory>
#include <string>
#include <vector>

class VChannel;
class VNetNode;

/// The columns of the editor in display order.
enum VVarColumn : int {
    kVarColAddress,
    kVarColName,
    kVarColObjectType,
    kVarColDataType,
    kVarColAccess,
    kVarColMapping,
    kVarColValue,
    kVarColDefault,
    kVarColLowLimit,
    kVarColHighLimit,
    kVarColumnCount,
};

/// Highest index and sub-index of an object address.
constexpr unsigned kMaxObjectIndex = 0xFFFF;
constexpr unsigned kMaxObjectSubIndex = 0xFF;

/// How adding an entry ended.
enum class VAddEntryResult {
    kAdded,
    kNoIndex,    ///< the index text is empty or not a hexadecimal number: nothing changes
    kOutOfRange, ///< index 0, an index above 0xFFFF or a sub-index above 0xFF (text 3619)
    kExists,     ///< the address is held already (text 3615)
};

/// The editable copy of one node's object dictionary.
class VVarListEdit {
public:
    explicit VVarListEdit(VNetNode& node);
    ~VVarListEdit();
    VVarListEdit(const VVarListEdit&) = delete;
    VVarListEdit& operator=(const VVarListEdit&) = delete;

    VNetNode& Node() const { return mNode; }

    /// Keeps the rows to show: with `onlyMappable` only mappable entries; `category` 1, 2
    /// or 3 keeps only entries whose category bits hold bit 1, 2 or 4 (0: no condition).
    /// Rows are in address order, an object before its sub-objects.
    void Refill(bool onlyMappable, int category);
    int RowCount() const { return static_cast<int>(mRows.size()); }
    /// The copy shown in a row (null outside the rows).
    VChannel* RowEntry(int row) const;
    /// The row of the entry with that address, or -1.
    int RowOf(unsigned index, int subIndex) const;

    /// The text of a cell, and taking an edited one (false for the address column and
    /// outside the rows).
    std::string CellText(int row, int col) const;
    bool SetCellText(int row, int col, const std::string& text);

    /// Adds an entry at the address (hexadecimal texts; an empty or unreadable sub-index
    /// means an object without sub-index), as a copy of the row `templateRow` when it is a
    /// row. A sub-object gets its ARRAY object when missing and the missing sub-objects
    /// below it (not for sub-index 0xFF, which is UNSIGNED32). The new rows come at the end
    /// until the next Refill; `newRow` receives the new entry's row.
    VAddEntryResult Add(const std::string& indexText, const std::string& subText,
                        int templateRow = -1, int* newRow = nullptr);
    /// The row's entry is an object with sub-objects.
    bool HasSubObjects(int row) const;
    /// Deletes the row's entry with its sub-objects; Refill shows the rest. False outside.
    bool Delete(int row);

    /// The first failed check as the message to show, "" when the list is sound.
    std::string Check() const;
    /// Something was edited, added or deleted since the copy was made.
    bool IsChanged() const;
    /// Writes every edit into the node: deleted entries are removed (their PDO links and the
    /// object links naming them first), edited ones take the copy's values, new ones are
    /// added. Afterwards the copy is made again from the node, with the same rows kept.
    void Apply();
    /// Makes the copy again from the node (after the node changed), keeping the row filter.
    void Reload();

private:
    struct Entry;
    void Load();
    int ParentOf(const Entry& e) const;
    bool IsNameUnique(const Entry& e) const;
    bool HoldsAddress(unsigned index, unsigned sub, bool hasSub) const;
    Entry& AddEntry(std::unique_ptr<VChannel> copy);
    Entry* RowItem(int row) const;

    VNetNode& mNode;
    std::vector<std::unique_ptr<Entry>> mEntries;
    std::vector<Entry*> mRows;
    bool mOnlyMappable = true;
    int mCategory = 0;
    bool mStructureChanged = false;
};

/// The address as the editor shows it: the index in hex, for a sub-object "," and the
/// sub-index in hex; "A" in front for an entry of the node's dynamic-channel range.
std::string VarAddressText(const VChannel& entry);
/// The address as the checks name it: lower-case hex, "," and the sub-index for a
/// sub-object.
std::string VarCheckAddress(const VChannel& entry);

/// Reads one hexadecimal number (leading blanks allowed, no "0x" needed) followed by nothing
/// but blanks; false for any other text.
bool ReadHexNumber(const std::string& text, unsigned long& value);

/// Removes every PDO link of the channel from the connection manager and its key from the
/// object links of the other entries of its node.
void ForgetChannelLinks(VChannel& channel);
