#include "base/types/domain.h"

void VDomain::Assign(const uint8_t* data, size_t length) {
    mData.clear();
    Append(data, length);
}

void VDomain::Append(const uint8_t* data, size_t length) {
    if (data == nullptr || length == 0)
        return;
    mData.insert(mData.end(), data, data + length);
}
