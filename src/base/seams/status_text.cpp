#include "base/seams/status_text.h"

namespace {
VStatusTextTarget* gStatusBar = nullptr;
} // namespace

void SetStatusBarTarget(VStatusTextTarget* target) {
    gStatusBar = target;
}

VStatusTextTarget* GetStatusBarTarget() {
    return gStatusBar;
}

void ShowStatusText(std::string_view text) {
    if (gStatusBar)
        gStatusBar->SetStatusText(std::string(text));
}
