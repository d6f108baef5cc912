#include "base/gconfig/concise_options.h"

#include "base/memini/memini.h"

namespace {

struct Key {
    const char* mName;
    uint8_t VConciseOptions::*mMember;
};

const Key kKeys[] = {
    {"IncludeMapable", &VConciseOptions::mIncludeMapable},
    {"OnlyDiffToDefault", &VConciseOptions::mOnlyDiffToDefault},
    {"FreeUnusedNodes", &VConciseOptions::mFreeUnusedNodes},
    {"DiagnosisMessages", &VConciseOptions::mDiagnosisMessages},
    {"TryLocalStorage", &VConciseOptions::mTryLocalStorage},
    {"IncludeMaster", &VConciseOptions::mIncludeMaster},
};

} // namespace

void VConciseOptions::SetDefaults() {
    mIncludeMapable = 0;
    mOnlyDiffToDefault = 0;
    mFreeUnusedNodes = 1;
    mDiagnosisMessages = 1;
    mTryLocalStorage = 0;
    mIncludeMaster = 0;
}

void VConciseOptions::Write(VMemIniFile& ini) const {
    VSection* s = ini.GetSection(kSection);
    for (const Key& k : kKeys)
        s->SetInt(k.mName, this->*k.mMember, true);
}

void VConciseOptions::Read(VMemIniFile& ini) {
    SetDefaults();
    const VSection* s = ini.FindSection(kSection);
    if (s == nullptr)
        return;
    for (const Key& k : kKeys)
        this->*k.mMember = s->GetBool(k.mName, this->*k.mMember != 0) ? 1 : 0;
}
