#pragma once
// A node's object dictionary (or the sub-objects of one object): owned
// entries in slots, sorted lazily by key, and the iterator that walks it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class VChannel;
class VReport;

/// Owned VChannel entries in slots with free slots; sorted when an iterator starts.
class VChannelList {
public:
    /// n empty slots; sorted.
    explicit VChannelList(int n = 0);
    /// Deletes every entry.
    ~VChannelList();
    VChannelList(const VChannelList&) = delete;
    VChannelList& operator=(const VChannelList&) = delete;

    /// Takes ownership of the entry (null is ignored): first empty slot, growing to 5 slots
    /// at first and then by 20. The list becomes unsorted.
    void Add(VChannel* channel);
    /// Empties the slot holding this entry, deleting it when asked; the list becomes
    /// unsorted. Nothing happens for an entry that is not in the list.
    void Remove(VChannel* channel, bool deleteIt);
    /// Drops every slot; the entries are deleted unless deleteEntries is false (then they
    /// belong to someone else).
    void Clear(bool deleteEntries);
    /// n slots: 0 deletes everything; fewer deletes the entries in slots n and above (the
    /// number of slots stays); more adds empty slots.
    void Resize(int n);

    /// The number of occupied slots.
    int GetCount() const { return mCount; }
    /// The number of slots.
    int GetSlotCount() const { return static_cast<int>(mSlots.size()); }
    /// The entry in slot i, or null for an empty slot or i out of range.
    VChannel* GetSlot(int i) const {
        return i >= 0 && i < GetSlotCount() ? mSlots[static_cast<size_t>(i)] : nullptr;
    }
    /// True while the occupied slots are known to be in order with the empty ones last.
    bool IsSorted() const { return mSorted; }

    /// Brings the slots into entry order with the empty slots last.
    void Sort();
    /// Order of two slots: an empty slot after every entry, two empty slots equal, then the
    /// order of entries. -1, 0 or 1; a strict weak order, safe for the standard sort.
    static int CompareEntries(const VChannel* a, const VChannel* b);

    /// Writes the slots into the report (default: the global report).
    void Report(VReport& report) const;
    void Report() const;

private:
    std::vector<VChannel*> mSlots;
    int mCount = 0;
    size_t mFirstFree = 0; ///< no empty slot below this one
    bool mSorted = true;
};

/// Calls `f` for every entry of the list and of the lists below it, each object before its
/// sub-objects, in slot order (the list is not sorted for it).
void ForEachEntry(const VChannelList* list, const std::function<void(VChannel*)>& f);

/// What a walk over an object list visits.
struct VChannelWalk {
    /// Sub-objects above the count that a read-only sub-index 0 announces are skipped.
    bool limit = false;
    /// Sub-objects are visited.
    bool recurse = false;
    /// Entries without the PDO-mapping flag are skipped (their sub-objects are still visited).
    bool onlyMappable = false;
    /// An object comes before its sub-objects.
    bool withParents = false;
};

/// Walks a VChannelList in key order, optionally into the sub-objects.
class VChannelListIter {
public:
    /// Sorts the list and starts at its first slot.
    VChannelListIter(VChannelList* list, const VChannelWalk& walk);
    /// The same with the four choices of VChannelWalk one by one, in its order.
    VChannelListIter(VChannelList* list, bool limit, bool recurse, bool onlyMappable,
                     bool withParents)
        : VChannelListIter(list, VChannelWalk{limit, recurse, onlyMappable, withParents}) {}
    virtual ~VChannelListIter();
    VChannelListIter(const VChannelListIter&) = delete;
    VChannelListIter& operator=(const VChannelListIter&) = delete;

    /// The next entry, or null at the end.
    virtual VChannel* Next();
    /// Back to the first slot.
    virtual void Restart();

private:
    VChannel* NextSlot();
    VChannel* NextRecursive();

    VChannelListIter* mNested = nullptr;
    bool mRecurse;
    bool mOnlyMappable;
    bool mLimit;
    uint32_t mCurrentLimit = kUnknownLimit;
    int mCursor = 0;
    VChannelList* mList;
    bool mWithParents;

    static constexpr uint32_t kUnknownLimit = 254;
};
