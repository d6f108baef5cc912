// Rules that decide whether two object-dictionary entries can be joined by a
// PDO link, and which of them produces the value.

#include "model/channel/channel.h"

#include "base/diag/assertion.h"
#include "model/channel/channel_env.h"

namespace {

constexpr int kAccessTypes = 6;

// Can an entry of access type [a] be linked with one of access type [b]?
// Order of rows and columns: rw, wo, ro, const, rwr, rww.
constexpr bool kLinkable[kAccessTypes][kAccessTypes] = {
    /* rw    */ {false, true, true, true, true, true},
    /* wo    */ {true, false, true, true, true, false},
    /* ro    */ {true, true, false, false, false, true},
    /* const */ {true, true, false, false, false, true},
    /* rwr   */ {true, true, false, false, false, true},
    /* rww   */ {true, false, true, true, true, false},
};

bool IsConsumerOnly(int32_t access) {
    return access == kAccessWO || access == kAccessRWW;
}

} // namespace

bool VChannel::IsSender(const VChannel* channel, const VChannel* partner) {
    if (channel == nullptr)
        return false;
    switch (channel->GetAccessType()) {
    case kAccessRO:
    case kAccessConst:
    case kAccessRWR:
        return true;
    case kAccessRW:
        return partner != nullptr && IsConsumerOnly(partner->GetAccessType());
    default:
        return false;
    }
}

bool VChannel::IsTypeCompatible(const VChannel* a, const VChannel* b) {
    if (a == nullptr || b == nullptr)
        FailAssertion("c1&&c2", __FILE__, __LINE__);
    if (a->GetDataType() == b->GetDataType())
        return true;
    if (ChannelMatchSize())
        return false;
    return GetBitLength(a->GetDataType()) == GetBitLength(b->GetDataType());
}

bool VChannel::CannotConnect(const VChannel* a, const VChannel* b) {
    if (a == nullptr || b == nullptr)
        return true;
    if (a->GetPdoMapping() == 0 || b->GetPdoMapping() == 0)
        return true;
    if (!IsTypeCompatible(a, b))
        return true;
    if (a->GetOwner() == b->GetOwner())
        return true;
    const int32_t ta = a->GetAccessType();
    const int32_t tb = b->GetAccessType();
    if (ta < 0 || ta >= kAccessTypes || tb < 0 || tb >= kAccessTypes) {
        ReportAssertion("vFail()", __FILE__, __LINE__);
        return true;
    }
    return !kLinkable[ta][tb];
}
