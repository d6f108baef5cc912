#include "base/seams/network_window.h"

VNetworkWindowServices& NetworkWindowServices() {
    static VNetworkWindowServices services;
    return services;
}

namespace netwindow {

namespace {
VNetworkWindowServices& S() {
    return NetworkWindowServices();
}
} // namespace

bool HasClientDevice() {
    return static_cast<bool>(S().mCreateClientDevice);
}

std::unique_ptr<ui::DeviceContext> CreateClientDevice() {
    return S().mCreateClientDevice ? S().mCreateClientDevice() : nullptr;
}

void PrepareScroller(ui::DeviceContext& dc, bool begin) {
    if (S().mPrepareScroller)
        S().mPrepareScroller(dc, begin);
}

void InvalidateAll() {
    if (S().mInvalidateAll)
        S().mInvalidateAll();
}

void InvalidateRect(const ui::Rect& deviceRect) {
    if (S().mInvalidateRect)
        S().mInvalidateRect(deviceRect);
}

ui::Point DeviceToScreen(ui::Point device) {
    return S().mDeviceToScreen ? S().mDeviceToScreen(device) : device;
}

void TrackPopupMenu(const VPopupMenu& menu, ui::Point screen) {
    if (S().mTrackPopupMenu)
        S().mTrackPopupMenu(menu, screen);
}

void SetCommandEnabled(int index, bool enabled) {
    if (S().mSetCommandEnabled)
        S().mSetCommandEnabled(index, enabled);
}

void TakeFocus() {
    if (S().mTakeFocus)
        S().mTakeFocus();
}

void SetMouseCapture(bool capture, int cursorResource) {
    if (S().mSetMouseCapture)
        S().mSetMouseCapture(capture, cursorResource);
}

void Beep(int kind) {
    if (S().mBeep)
        S().mBeep(kind);
}

bool IsHelpModeCommand(int helpId) {
    return S().mIsHelpModeCommand && S().mIsHelpModeCommand(helpId);
}

void IdleAction() {
    if (S().mIdleAction)
        S().mIdleAction();
}

bool ShowsNetwork() {
    return S().mSetZoomFactor && S().mSetupScroller && S().mScrollTo;
}

void SetZoomFactor(int32_t zoom) {
    if (S().mSetZoomFactor)
        S().mSetZoomFactor(zoom);
}

void SetupScroller() {
    if (S().mSetupScroller)
        S().mSetupScroller();
}

void ScrollTo(int32_t x, int32_t y) {
    if (S().mScrollTo)
        S().mScrollTo(x, y);
}

} // namespace netwindow
