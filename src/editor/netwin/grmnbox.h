#pragma once
// The network window: the window the diagram lives in. It paints the tree of
// display objects through gIS with an isotropic mapping at a zoom factor in
// percent, scrolls in units of 80 pixels, and turns mouse, key and command
// events into calls on the tree: selection and keyboard navigation, moving
// boxes with Shift and the arrow keys, dragging boxes and groups to a new
// place, the zoom rectangle, its own context menu (zoom in, out, to fit,
// standard view) and the eleven context commands of the boxes' menus.
//
// The toolkit cannot draw outside a paint on every port, so the zoom
// rectangle is an overlay drawn by the next paint, and drawing that the tree
// does outside a paint goes to a measuring device followed by a repaint.
//
//     auto* window = new VGrMnWindow(frame);   // installs itself as the diagram's window
//     NewDefaultNetwork();                     // zoom 100, scrolled to the origin
//     window->ZoomFit();

#include "diagram/grmn/dispobj.h"
#include "diagram/grmn/info.h"
#include "diagram/netdoc/netdoc.h"
#include "diagram/netwin/zoom_calc.h"
#include "res/res_ids.h"

#include <wx/window.h>

#include <array>
#include <functional>

class wxPaintEvent;
class wxSizeEvent;
class wxMouseEvent;
class wxKeyEvent;
class wxScrollWinEvent;
class wxMouseCaptureLostEvent;
class wxEraseEvent;
class wxCommandEvent;
class wxUpdateUIEvent;

/// Entries of a box's context menu: commands kCmContextCommand0 + 0..10.
constexpr int kContextCommands = 11;

/// Virtual keys of the diagram's key handlers.
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyRight = 39;
constexpr int kKeyDown = 40;
constexpr int kKeyF10 = 121;

/// The virtual key of a toolkit key code (letters and digits as their upper-case code).
int VirtualKeyOf(int toolkitKey);

/// Stores whether context command `index` (0..10) is enabled; the enablers read it.
void SetCommandEnabled(int index, bool enabled);
/// What SetCommandEnabled stored (false until a box's menu was built).
bool IsContextCommandEnabled(int index);

/// The network window (see the file comment).
class VGrMnWindow : public wxWindow {
public:
    /// A child of `parent` at 30, 30, 200 × 200 with both scroll bars; installs itself as
    /// the diagram's network window (NetworkWindowServices()).
    explicit VGrMnWindow(wxWindow* parent);
    /// Destroys the tree and uninstalls itself.
    ~VGrMnWindow() override;

    // --- zoom and scrolling
    void SetZoomFactor(int32_t zoom);
    void SetupScroller();
    void ScrollTo(int32_t x, int32_t y);
    /// Scrolls by steps of the units.
    void ScrollBy(int32_t dx, int32_t dy);
    int32_t GetZoomFactor() const { return mZoomFactor; }
    ui::Point GetScrollPosition() const { return mScrollPos; }
    const VScrollerSetup& GetScroller() const { return mScroller; }
    /// Arms the zoom rectangle: mouse captured, zoom cursor, message bar, busy count.
    void ZoomPlus();
    /// Half the zoom, at least 1.
    void ZoomMinus();
    /// The zoom at which the whole diagram fits, scrolled to the origin.
    void ZoomFit();
    /// Zoom 100.
    void StandardView();
    /// Zooms to the rectangle from the anchor to the corner (refused under 30 × 30).
    void ScaleToZoom();
    /// Scrolls so that the rectangle from top-left on is at the top-left corner.
    void TransferScrollOffset(ui::Point topLeft, ui::Point bottomRight);
    /// Scrolls to a position in scroll units.
    void TransferScrollOffset(int32_t x, int32_t y) { ScrollTo(x, y); }
    /// Remembers the scroll position relative to the range.
    void AccessScrollOffset();
    /// Kept for the window's exported interface; they do nothing.
    ui::Point GetPhysicalCenterPointInLogicalCoordinates() const { return {}; }
    void TransferLogicalCenterPoint(ui::Point) {}
    /// Scrolls an object (or the focused one) into view.
    void ScrollToObject(VDisplayableObject& object);
    void ScrollToActObject();

    // --- painting
    /// Paints the diagram through `dc` as the paint event does; paintRect in device units.
    void PaintDiagram(ui::DeviceContext& dc, const ui::Rect& paintRect);
    /// The mapping of the current zoom and scroll position (device ↔ logical).
    ui::Mapping CurrentMapping();
    ui::Point DeviceToLogical(ui::Point device);

    // --- input (points in device units); the key handlers answer whether they took the key
    virtual bool EvKeyDownHandler(int virtualKey, bool shift);
    virtual bool EvSysKeyDownHandler(int virtualKey);
    void EvLButtonDown(ui::Point point);
    void EvLButtonUp(ui::Point point);
    void EvLButtonDblClk(ui::Point point);
    void EvRButtonDown(ui::Point point);
    void EvRButtonDblClk(ui::Point point);
    void EvMouseMove(ui::Point point);
    /// Walks the tree with a mouse message; true when an object took it.
    bool DispatchMouse(int kind, ui::Point point);
    /// The window's own menu at a screen point.
    void PopWindowMenu(ui::Point screen);

    // --- state (tests read it)
    bool IsZoomArmed() const { return mZoomArmed; }
    bool IsZoomStarted() const { return mZoomStarted; }
    bool IsZoomRectShown() const { return mZoomRect.IsShown(); }
    ui::Rect ZoomRect() const { return ui::Rect::FromCorners(mZoomAnchor, mZoomCorner); }
    bool IsDragPending() const { return mDragPending; }
    bool IsDragging() const { return mDragging; }
    bool HasMouseCaptured() const { return mCaptured; }
    int CursorResource() const { return mCursor; }
    VRelativeScroll RelativeScrollPosition() const { return mRelativeScroll; }

    /// Shows a popup menu instead of the toolkit (tests record it); empty: the toolkit.
    using PopupShower = std::function<void(const VPopupMenu&, ui::Point screen)>;
    static void SetPopupShower(PopupShower shower);

    // --- what the diagram asks of its network window (NetworkWindowServices())
    std::unique_ptr<ui::DeviceContext> CreateClientDevice();
    void PrepareScroller(ui::DeviceContext& dc, bool begin);
    void InvalidateAll();
    void InvalidateRect(const ui::Rect& deviceRect);
    ui::Point DeviceToScreen(ui::Point p);
    void TrackPopupMenu(const VPopupMenu& menu, ui::Point screen);
    void SetCommandEnabled(int index, bool enabled);
    void TakeFocus();
    void SetMouseCapture(bool capture, int cursorResource);
    void Beep(int kind);
    void IdleAction();
    /// True when help mode took the command with that help id (here never).
    virtual bool IsHelpModeCommand(int helpId) { return false; }

protected:
    /// Draws (true) or erases the zoom rectangle; it is shown from the next paint on.
    void DrawZoomRect(bool draw);

private:
    /// Makes this window the diagram's network window (NetworkWindowServices()).
    void InstallServices();
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EvContextCommand(wxCommandEvent& event);
    void CeContextCommand(wxUpdateUIEvent& event);
    void EvCDeleteNode(wxCommandEvent& event);
    void CeNotBusy(wxUpdateUIEvent& event);
    void CmZoomPlus(wxCommandEvent&) { ZoomPlus(); }
    void CmZoomMinus(wxCommandEvent&) { ZoomMinus(); }
    void CmZoomFit(wxCommandEvent&) { ZoomFit(); }
    void CmStandardView(wxCommandEvent&) { StandardView(); }

    /// Ends the zoom gesture: capture, cursor, message bar, rectangle; false when none ran.
    bool EndZoom();
    /// Ends a pending or running drag; false when none was pending.
    bool CancelDrag();
    /// Drops the dragged object at a logical point.
    void DropAt(ui::Point logical);
    /// Client size in pixels.
    ui::Size ClientSize() const;
    /// Width and height of the root's extent.
    static ui::Size DiagramSize();
    /// The device origin of the scroll position.
    ui::Point ScrollOrigin() const;
    /// The scroll bars shown for the scroller.
    void UpdateScrollBars();

    ui::Point mZoomAnchor;
    ui::Point mZoomCorner;
    bool mZoomArmed = false;
    bool mZoomStarted = false;
    int32_t mZoomFactor = kStandardZoom;
    VRelativeScroll mRelativeScroll;
    bool mDragPending = false;
    bool mDragging = false;

    VZoomRectCount mZoomRect;
    VScrollerSetup mScroller;
    ui::Point mScrollPos;
    bool mCaptured = false;
    int mCursor = 0;
    /// The scroll bars as last given to the toolkit (position, range per axis).
    std::array<int, 4> mShownBars{-1, -1, -1, -1};

    wxDECLARE_EVENT_TABLE();
};

/// The network window while one exists, else null.
VGrMnWindow* GetGrMnWindow();
