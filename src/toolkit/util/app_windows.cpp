#include "toolkit/util/app_windows.h"

namespace {
wxWindow* gNetworkWindow = nullptr;
} // namespace

wxWindow* GetNetworkWindow() {
    return gNetworkWindow;
}

void SetNetworkWindow(wxWindow* window) {
    gNetworkWindow = window;
}
