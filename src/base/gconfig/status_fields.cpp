#include "base/gconfig/status_fields.h"

void VStatusTextField::Insert(VStatusFieldHost* host) {
    if (host == nullptr)
        return;
    mHost = host;
    mHandle = host->AddTextField(mWidth);
    mHost->SetFieldText(mHandle, mText);
}

void VStatusTextField::SetText(const std::string& text) {
    mText = text;
    if (mHost)
        mHost->SetFieldText(mHandle, mText);
}
