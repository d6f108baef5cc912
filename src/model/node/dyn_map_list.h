#pragma once
// The PDO mapping entries of a node that point at its network variables,
// collected before the variables are packed again and written back after, so
// every mapping follows its variable.

#include <cstdint>
#include <vector>

class VChannel;
class VNetNode;

/// Mapping entries of a node that map network variables.
class VDynMapList {
public:
    /// One mapping entry and the variable it maps (null once forgotten).
    struct Entry {
        VChannel* mMapping = nullptr;
        VChannel* mTarget = nullptr;
        uint8_t mBitLength = 0;
        uint32_t mOldValue = 0;
    };

    /// Collects the entries; a mapping of a valid PDO that names a missing object sets the
    /// error flag and is reported into the global report.
    explicit VDynMapList(VNetNode& node);
    /// Unless the error flag is set, writes every mapping value back: the variable's
    /// present address, or for a forgotten variable a dummy entry of the same size (an
    /// entry whose size no dummy has is removed from its PDO and reported).
    ~VDynMapList();
    VDynMapList(const VDynMapList&) = delete;
    VDynMapList& operator=(const VDynMapList&) = delete;

    bool HasError() const { return mError; }
    /// Clears the target of every entry that maps this variable.
    void Forget(const VChannel* target);
    const std::vector<Entry>& GetEntries() const { return mEntries; }

    /// The dummy mapping value of a size in bits; 0 when no dummy type has that size.
    static uint32_t DummyOfSize(uint32_t bits);

private:
    void RemoveEntry(VChannel* mapping);

    VNetNode& mNode;
    bool mError = false;
    std::vector<Entry> mEntries;
};
