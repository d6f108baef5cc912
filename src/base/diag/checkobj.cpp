#include "base/diag/checkobj.h"

#include "base/diag/assertion.h"

#include <cstdint>

namespace {
/// Addresses below this are never valid objects on this platform.
constexpr std::uintptr_t kNullGuardRegion = 0x10000;
} // namespace

bool IsWritableObjectPointer(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) >= kNullGuardRegion;
}

VCheckObj::VCheckObj() {
    if (!IsWritableObjectPointer(this))
        FailAssertion("::IsBadWritePtr(this,sizeof(*this))==0", __FILE__, __LINE__);
    mMark[0] = 'X';
    mMark[1] = 'Y';
}

VCheckObj::VCheckObj(const VCheckObj&) : VCheckObj() {}

bool VCheckObj::Check() const {
    if (!IsWritableObjectPointer(this))
        FailAssertion("::IsBadWritePtr((void*)this,sizeof(*this))==0", __FILE__, __LINE__);
    // Read through volatile so a check of a destroyed object sees the bytes as they are.
    const volatile char* mark = mMark;
    if (mark[0] == 'X' && mark[1] == 'Y')
        return true;
    ReportAssertion("0", __FILE__, __LINE__);
    return false;
}

VCheckObj::~VCheckObj() {
    Check();
    volatile char* mark = mMark;
    mark[0] = 'A';
    mark[1] = 'B';
}
