#include "frame/util/app_windows.h"

namespace {
wxWindow* gNetworkWindow = nullptr;
VStatusTextTarget* gStatusBar = nullptr;
} // namespace

wxWindow* GetNetworkWindow() {
    return gNetworkWindow;
}

void SetNetworkWindow(wxWindow* window) {
    gNetworkWindow = window;
}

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
