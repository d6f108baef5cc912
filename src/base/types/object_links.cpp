#include "base/types/object_links.h"

void VObjectLinks::SetSize(size_t n) {
    mSlots.assign(n, VIndexSubIndex());
    mUsed = 0;
}

void VObjectLinks::Add(const VIndexSubIndex& key) {
    if (mUsed < mSlots.size())
        mSlots[mUsed++] = key;
}

const VIndexSubIndex& VObjectLinks::Get(size_t i) const {
    static const VIndexSubIndex kEmpty;
    return i < mSlots.size() ? mSlots[i] : kEmpty;
}

void VObjectLinks::Clear() {
    mSlots.clear();
    mUsed = 0;
}
