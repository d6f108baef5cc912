#include "base/seams/status_text.h"

VStatusBarServices& StatusBarServices() {
    static VStatusBarServices services;
    return services;
}

void ShowStatusText(std::string_view text) {
    if (StatusBarServices().mShowText)
        StatusBarServices().mShowText(std::string(text));
}

int AddStatusField(int widthChars) {
    return StatusBarServices().mAddField ? StatusBarServices().mAddField(widthChars) : -1;
}

void SetStatusFieldText(int handle, const std::string& text) {
    if (handle >= 0 && StatusBarServices().mSetFieldText)
        StatusBarServices().mSetFieldText(handle, text);
}
