#include "linking/pdomap/pdo_mapping.h"

#include "base/diag/assertion.h"

void VPDOMapping::SetCount(uint32_t num) {
    if (!(num <= 0x40))
        FailAssertion("num<=0x40", __FILE__, __LINE__);
    mCount = num;
    mDefined = 1;
}

VIndexSubIndex& VPDOMapping::GetEntry(int i) {
    V_ASSERT_FATAL(i >= 0 && i < static_cast<int>(kMaxPdoMapEntries));
    return mEntries[static_cast<size_t>(i)];
}

const VIndexSubIndex& VPDOMapping::GetEntry(int i) const {
    V_ASSERT_FATAL(i >= 0 && i < static_cast<int>(kMaxPdoMapEntries));
    return mEntries[static_cast<size_t>(i)];
}

VPDOMapping& VPDOMappings::At(int i) {
    if (!(i < canopen::kPdoCountMax))
        FailAssertion("i<512", __FILE__, __LINE__);
    if (!(i >= 0))
        FailAssertion("i>=0", __FILE__, __LINE__);
    auto& slot = mArray[static_cast<size_t>(i)];
    if (!slot)
        slot = std::make_unique<VPDOMapping>();
    if (!slot)
        FailAssertion("mArray[i]", __FILE__, __LINE__);
    return *slot;
}

VPDOMapping* VPDOMappings::Peek(int i) const {
    if (i < 0 || i >= canopen::kPdoCountMax)
        return nullptr;
    return mArray[static_cast<size_t>(i)].get();
}

bool VPDOMappings::IsDefined(int i) const {
    const VPDOMapping* m = Peek(i);
    return m && m->IsDefined();
}
