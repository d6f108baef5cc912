#pragma once
// The links of one object to other objects of the same node.

#include "base/types/index_sub_index.h"

#include <cstddef>
#include <vector>

/// A fixed number of key slots, filled in order by Add.
class VObjectLinks {
public:
    VObjectLinks() = default;
    VObjectLinks(const VObjectLinks&) = default;
    VObjectLinks& operator=(const VObjectLinks&) = default;

    /// Drops the old slots; for n > 0 makes n empty slots. No slot is used afterwards.
    void SetSize(size_t n);
    /// Stores the key in the next unused slot; dropped silently when every slot is used.
    void Add(const VIndexSubIndex& key);
    /// Slot i, or a shared empty key when i is not below the number of slots.
    const VIndexSubIndex& Get(size_t i) const;
    /// The number of slots.
    size_t GetSize() const { return mSlots.size(); }
    /// The number of slots filled by Add.
    size_t GetUsed() const { return mUsed; }
    /// No slots.
    void Clear();

private:
    std::vector<VIndexSubIndex> mSlots;
    size_t mUsed = 0;
};
