#include "base/types/pdo_cob_id.h"

#include "base/types/int_text.h"

VPDOCobId::VPDOCobId(std::string_view text) {
    VIntText n = ReadIntPrefix(text);
    if (n.mFound && n.Fits32())
        mValue = static_cast<uint32_t>(n.Signed());
    else
        mValue = kInvalid;
}

void VPDOCobId::Set(uint32_t id, bool remoteAllowed, bool extended) {
    mValue = extended ? ((id & kIdMask) | kFrame29) : (id & kId11Mask);
    if (!remoteAllowed)
        mValue |= kNoRtr;
}

int VPDOCobId::GetPriorityGroup() const {
    uint32_t id = GetId();
    if (id < 1 || id > kMaxGroupedId)
        return -1;
    return static_cast<int>((id - 1) / kGroupSize);
}
