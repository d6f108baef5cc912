// Rules that decide whether two object-dictionary entries can be joined by a
// PDO link, and which of them produces the value.

#include "model/channel/channel.h"

#include "base/diag/assertion.h"
#include "model/channel/channel_env.h"

namespace {

using canopen::AccessType;
using canopen::kAccessTypeCount;

// Can an entry of access type [a] be linked with one of access type [b]?
// Rows and columns by access type code: rw, wo, ro, const, rwr, rww.
constexpr bool kLinkable[kAccessTypeCount][kAccessTypeCount] = {
    /* rw    */ {false, true, true, true, true, true},
    /* wo    */ {true, false, true, true, true, false},
    /* ro    */ {true, true, false, false, false, true},
    /* const */ {true, true, false, false, false, true},
    /* rwr   */ {true, true, false, false, false, true},
    /* rww   */ {true, false, true, true, true, false},
};

bool IsConsumerOnly(const VChannel& channel) {
    return channel.HasAccessType(AccessType::WriteOnly) ||
           channel.HasAccessType(AccessType::ReadWriteWrite);
}

} // namespace

bool VChannel::IsSender(const VChannel* channel, const VChannel* partner) {
    if (channel == nullptr)
        return false;
    switch (channel->GetAccess()) {
    case AccessType::ReadOnly:
    case AccessType::Const:
    case AccessType::ReadWriteRead:
        return true;
    case AccessType::ReadWrite:
        return partner != nullptr && IsConsumerOnly(*partner);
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
    if (ta < 0 || ta >= kAccessTypeCount || tb < 0 || tb >= kAccessTypeCount) {
        ReportAssertion("vFail()", __FILE__, __LINE__);
        return true;
    }
    return !kLinkable[ta][tb];
}
