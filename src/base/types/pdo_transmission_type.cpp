#include "base/types/pdo_transmission_type.h"

int32_t VPDOTransmissionType::GetPriority() const {
    if (mType < kFirstAsync)
        return kSyncClass;
    if (mType == kAsyncManufacturer || mType == kAsyncProfile)
        return (mClass >= kAsyncClass && mClass <= kMaxAsyncClass) ? mClass : kAsyncClass;
    return mClass;
}

namespace {

bool IsEventType(uint32_t t) {
    return t == VPDOTransmissionType::kAsyncManufacturer ||
           t == VPDOTransmissionType::kAsyncProfile;
}

} // namespace

bool VPDOTransmissionType::IsCompatible(const VPDOTransmissionType& other, int direction,
                                        bool compareTimers) const {
    if (compareTimers && mEventTimer != other.mEventTimer)
        return false;
    const uint32_t a = direction == 0 ? mType : other.mType;
    const uint32_t b = direction == 0 ? other.mType : mType;
    if (a == b)
        return true;
    if (direction == kDirectionEventOnly)
        return IsEventType(a) && IsEventType(b);
    if (a == kSyncRtr)
        return true;
    if (a == kAsyncRtr)
        return b <= kFirstAsync;
    if (IsEventType(a))
        return b >= kSyncRtr && b <= kAsyncProfile;
    return false;
}
