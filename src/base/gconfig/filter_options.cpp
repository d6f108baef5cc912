#include "base/gconfig/filter_options.h"

#include "base/gconfig/gconfig_texts.h"
#include "base/memini/memini.h"

VFilterOptions::VFilterOptions() {
    UpdateStatusTexts();
}

void VFilterOptions::Store(VMemIniFile& ini) const {
    VSection* s = ini.GetSection(kSection);
    s->SetInt("Mode", mMode, true);
    s->SetInt("Space", mSpace, true);
    s->SetInt("Id", mId, true);
    s->SetInt("MatchSize", mMatchSize ? 1 : 0, true);
}

void VFilterOptions::Load(VMemIniFile& ini) {
    if (VSection* s = ini.FindSection(kSection)) {
        mMode = s->GetInt("Mode", mMode);
        mSpace = s->GetInt("Space", mSpace);
        mId = s->GetInt("Id", mId);
        mMatchSize = s->GetInt("MatchSize", mMatchSize ? 1 : 0) != 0;
    }
    UpdateStatusTexts();
}

void VFilterOptions::UpdateStatusTexts() {
    int modeText = kResFilterModeX;
    if (mMode >= 0 && mMode <= 2)
        modeText = kResFilterMode0 + mMode;
    mModeField.SetText(GConfigText(modeText));
    mMatchField.SetText(GConfigText(mMatchSize ? kResMatchSizeOn : kResMatchSizeOff));
}

void VFilterOptions::InsertStatusFields() {
    mModeField.Insert();
    mMatchField.Insert();
}
