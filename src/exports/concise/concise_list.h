#pragma once
// The concise entry list of a node: the ordered (index, sub-index, value)
// writes that bring the node from its power-on state to the configuration of
// the project. The PDOs come first, each disabled, its mapping rewritten and
// enabled again; then every other writable object in ascending order. The
// same list feeds the concise exports and the downloads.
//
//     VNetNodeSortedDownloadIterator list(node, VDownloadOptions(options), false);
//     while (const VConciseEntry* e = list.Next())
//         ... e->GetIndex(), e->GetSubIndex(), e->GetValueText(false) ...

#include "base/gconfig/concise_options.h"

#include <cstdint>
#include <string>
#include <vector>

class VChannel;
class VNetNode;
class VSdoTransfer;

/// Options for a download into the live network: every flag copied, then mappable objects
/// included, every value written (not only those that differ from the default) and the
/// master included.
class VDownloadOptions : public VConciseOptions {
public:
    explicit VDownloadOptions(const VConciseOptions& options);
};

/// What an entry does in its node's list.
enum class VConciseRole : uint8_t {
    Other,        ///< an object outside the PDO parameters
    PdoDisable,   ///< the PDO's COB-ID with the invalid bit, before its mapping changes
    MapCountZero, ///< the mapping's count set to 0
    MapEntry,     ///< one mapping entry
    MapCount,     ///< the mapping's count set to its configured value
    PdoComm,      ///< another communication parameter of the PDO
    PdoEnable,    ///< the PDO's configured COB-ID, the last write of the PDO
};

/// One write of the list: an object of the node (its parameter value is written), or an
/// explicit (index, sub-index, length, value) when the index is not 0.
class VConciseEntry {
public:
    VConciseEntry() = default;
    /// An object entry.
    VConciseEntry(const VChannel* object, VConciseRole role, uint16_t pdo);
    /// An explicit entry of `length` (1..4) bytes, written little-endian.
    VConciseEntry(uint16_t index, uint8_t subIndex, uint8_t length, uint32_t value,
                  VConciseRole role, uint16_t pdo);

    bool IsExplicit() const { return mIndex != 0; }
    const VChannel* GetObject() const { return mObject; }
    uint16_t GetIndex() const;
    uint8_t GetSubIndex() const;
    /// 5, 6 or 7 for explicit entries of 1, 2 or 4 bytes (else 0); the object's data type.
    uint32_t GetDataType() const;
    /// Bytes of data the entry writes (0: nothing to write).
    uint32_t GetSize(bool useDeviceValues) const;
    /// "0x%lx" of an explicit value; the object's value text.
    std::string GetValueText(bool useDeviceValues) const;
    /// The value of an explicit entry.
    uint32_t GetValue() const { return mValue; }
    uint8_t GetLength() const { return mLength; }
    VConciseRole GetRole() const { return mRole; }
    /// The communication index of the PDO the entry belongs to (0 for other objects).
    uint16_t GetPdo() const { return mPdo; }

    /// Writes the entry to the node through `sdo` (null: the entries' default access),
    /// waiting for the end or only starting it. True when written (or started). `ok` tells
    /// whether the value could be turned into a transfer; an entry with neither object nor
    /// index gives false with `ok` false.
    bool Download(uint16_t nodeId, bool wait, bool showErrors, bool& ok,
                  VSdoTransfer* sdo = nullptr) const;

private:
    const VChannel* mObject = nullptr;
    uint16_t mIndex = 0;
    uint16_t mSubIndex = 0;
    uint8_t mLength = 0;
    uint32_t mValue = 0;
    VConciseRole mRole = VConciseRole::Other;
    uint16_t mPdo = 0;
};

/// The concise entry list of one node, built by the constructor and read-only afterwards.
/// Object entries refer to the node's objects: the list must not outlive the node or a
/// change of its object dictionary.
class VNetNodeSortedDownloadIterator {
public:
    /// Most entries one PDO may give: a mapping of 64 entries, the two counts, disable,
    /// enable and the other communication parameters.
    static constexpr size_t kPdoBudget = 77;
    /// Most mapping entries of one mapping object.
    static constexpr uint32_t kMaxMappingEntries = 64;

    VNetNodeSortedDownloadIterator(const VNetNode& node, const VConciseOptions& options,
                                   bool useDeviceValues);

    /// The entry at the cursor, advancing it; null at the end.
    const VConciseEntry* Next();
    void Restart() { mCursor = 0; }
    size_t GetCount() const { return mEntries.size(); }
    const std::vector<VConciseEntry>& Entries() const { return mEntries; }

private:
    void AddPdo(const VNetNode& node, uint16_t commIndex);
    void AddOtherObjects(const VNetNode& node);
    /// Adds an object entry when the object will write any data.
    void AddObject(const VChannel* object, VConciseRole role, uint16_t pdo);

    VConciseOptions mOptions;
    bool mUseDevice;
    std::vector<VConciseEntry> mEntries;
    size_t mCursor = 0;
};

/// 4 plus 7 and the size of every entry that writes data: the byte count of the node's binary
/// concise data (4: no entries).
uint32_t GetConciseSize(const VNetNode& node, const VConciseOptions& options);

/// True when the network's master node is exported like the others: its node exists and
/// configures itself, else the IncludeMaster option.
bool IsMasterIncluded(const VConciseOptions& options);
/// The flag of the master node's header that it configures itself (false without master).
bool GetMasterSelfFlag();
