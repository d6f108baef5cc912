#include "base/gconfig/status_fields.h"

#include "base/seams/status_text.h"

void VStatusTextField::Insert() {
    const int handle = AddStatusField(mWidth);
    if (handle < 0)
        return;
    mHandle = handle;
    SetStatusFieldText(mHandle, mText);
}

void VStatusTextField::SetText(const std::string& text) {
    mText = text;
    SetStatusFieldText(mHandle, mText);
}
