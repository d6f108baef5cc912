#include "frame/app/zel_window.h"

#include "frame/app/app_seams.h"
#include "uikit/help/help_app.h"
#include "uikit/progressbar/progressbar.h"
#include "toolkit/util/app_windows.h"
#include "platform/system/sys_profile.h"
#include "toolkit/ui/ui_pch.h"

#include <cstdio>

namespace {
/// Length field of a stored placement record.
constexpr unsigned kPlacementLength = 44;
constexpr unsigned kShowNormal = 1;
constexpr unsigned kShowMinimized = 2;
constexpr unsigned kShowMaximized = 3;
} // namespace

VZelWindow::VZelWindow(wxWindow* parent) : VGrMnWindow(parent) {
    SetNetworkWindow(this);
}

bool VZelWindow::IsHelpModeCommand(int helpId) {
    return ::IsHelpModeCommand(helpId);
}

VZelWindow::~VZelWindow() {
    // The progress bars of a save are children of this window; later bars must not
    // look for it.
    if (gProgressStack.GetWindow() == this)
        gProgressStack.SetWindow(nullptr);
    if (GetNetworkWindow() == this)
        SetNetworkWindow(nullptr);
}

void VZelWindow::SavePlacement(wxWindow* frame, const wxRect& normalRect) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(frame);
    unsigned show = kShowNormal;
    if (top && top->IsMaximized())
        show = kShowMaximized;
    else if (top && top->IsIconized())
        show = kShowMinimized;
    char text[200];
    std::snprintf(text, sizeof text, "%u %u %u %d %d %d %d %d %d %d %d", kPlacementLength, 0u, show,
                  -1, -1, -1, -1, normalRect.GetLeft(), normalRect.GetTop(),
                  normalRect.GetLeft() + normalRect.GetWidth(),
                  normalRect.GetTop() + normalRect.GetHeight());
    sys::ProfileWriteString("LASTCFG", "AppWndSize", std::string(text), appseam::AppIniPath());
}
