#pragma once
// What the network diagram (src/diagram) needs of the network window that shows
// it: a device for its client area, the scroller, repaints, screen points,
// context menus, the keyboard focus, the mouse capture, beeps, help mode, the
// idle action, and the zoom and scroll position the network documents set. The
// window installs the services while it lives (editor/netwin), tests their fakes
// (see services.h); without them the diagram computes and draws into lent
// devices only, and each call below does nothing or answers the neutral value.
//
//     netwindow::InvalidateAll();
//     if (netwindow::IsHelpModeCommand(kHelpSheet)) return true;

#include "base/seams/services.h"
#include "platform/draw/ui_dc.h"

#include <cstdint>
#include <functional>
#include <memory>

struct VPopupMenu;

/// What the diagram asks of the network window.
struct VNetworkWindowServices {
    /// A device context for the window's client area, or null.
    std::function<std::unique_ptr<ui::DeviceContext>()> mCreateClientDevice;
    /// Sets up the window's scroller for the diagram's extent; with `begin` the device's
    /// origin follows the scroll position.
    std::function<void(ui::DeviceContext& dc, bool begin)> mPrepareScroller;
    /// Repaints the whole client area.
    std::function<void()> mInvalidateAll;
    /// Repaints a device rectangle.
    std::function<void(const ui::Rect& deviceRect)> mInvalidateRect;
    /// Device to screen coordinates.
    std::function<ui::Point(ui::Point device)> mDeviceToScreen;
    /// Shows a context menu at a screen point; the chosen command arrives later.
    std::function<void(const VPopupMenu& menu, ui::Point screen)> mTrackPopupMenu;
    /// Records whether context command n is enabled for the menu shown next.
    std::function<void(int index, bool enabled)> mSetCommandEnabled;
    /// Gives the window the keyboard focus.
    std::function<void()> mTakeFocus;
    /// Captures the mouse (true) or releases it, with the cursor resource (0: arrow).
    std::function<void(bool capture, int cursorResource)> mSetMouseCapture;
    /// A beep of the message-box kind (0 plain, 0x20 question, -1 speaker).
    std::function<void(int kind)> mBeep;
    /// True when help mode took the command with that help id.
    std::function<bool(int helpId)> mIsHelpModeCommand;
    /// The main window's idle action (command enablers run again).
    std::function<void()> mIdleAction;
    /// Shows the diagram at zoom percent.
    std::function<void(int32_t zoom)> mSetZoomFactor;
    /// Sets the scroller up for the diagram's extent.
    std::function<void()> mSetupScroller;
    /// Scrolls to a position in scroll units.
    std::function<void(int32_t x, int32_t y)> mScrollTo;
};
VNetworkWindowServices& NetworkWindowServices();

/// The calls of the diagram to the network window, each doing nothing (or answering the
/// value named) while its member is empty.
namespace netwindow {
/// True when a window gives devices for its client area.
bool HasClientDevice();
/// Null without a window.
std::unique_ptr<ui::DeviceContext> CreateClientDevice();
void PrepareScroller(ui::DeviceContext& dc, bool begin);
void InvalidateAll();
void InvalidateRect(const ui::Rect& deviceRect);
/// The point unchanged without a window.
ui::Point DeviceToScreen(ui::Point device);
void TrackPopupMenu(const VPopupMenu& menu, ui::Point screen);
void SetCommandEnabled(int index, bool enabled);
void TakeFocus();
void SetMouseCapture(bool capture, int cursorResource);
void Beep(int kind);
/// False without a window.
bool IsHelpModeCommand(int helpId);
void IdleAction();
/// True when a window shows the network documents (zoom and scroll position).
bool ShowsNetwork();
void SetZoomFactor(int32_t zoom);
void SetupScroller();
void ScrollTo(int32_t x, int32_t y);
} // namespace netwindow
