// The network window: painting, zoom, scrolling, keys, mouse and commands.

#include "editor/netwin/grmnbox.h"

#include "base/diag/assertion.h"
#include "base/lang/resstr.h"
#include "base/seams/msgbox.h"
#include "base/seams/network_window.h"
#include "base/seams/status_text.h"
#include "diagram/grmn/active.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_dc_wx.h"
#include "toolkit/ui/ui_testhook.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <optional>

namespace {

VGrMnWindow* gWindow = nullptr;
std::array<bool, kContextCommands> gCommandEnabled{};
VGrMnWindow::PopupShower gPopupShower;

/// The window's first place and size.
constexpr int kFirstPosition = 30;
constexpr int kFirstSize = 200;

/// A device for drawing outside a paint: it measures text like the window's own device,
/// and what is drawn on it shows with the repaint that follows.
class VMeasuringHolder {
protected:
    VMeasuringHolder() : mBitmap(1, 1), mMemory(mBitmap) {}
    wxBitmap mBitmap;
    wxMemoryDC mMemory;
};

class VMeasuringDevice : private VMeasuringHolder, public ui::WxDeviceContext {
public:
    explicit VMeasuringDevice(wxWindow* window) : ui::WxDeviceContext(mMemory), mWindow(window) {}
    ~VMeasuringDevice() override { mWindow->Refresh(false); }

private:
    wxWindow* mWindow;
};

/// The stock cursor standing for a cursor resource (0: the arrow).
wxCursor CursorFor(int resource) {
    switch (resource) {
    case kCursorDragGroup:
        return wxCursor(wxCURSOR_HAND);
    case kCursorDragNode:
        return wxCursor(wxCURSOR_SIZING);
    case kCursorZoom:
        return wxCursor(wxCURSOR_MAGNIFIER);
    case 0:
        return wxNullCursor;
    default:
        return wxCursor(wxCURSOR_CROSS);
    }
}

ui::Point PointOf(const wxPoint& p) {
    return {p.x, p.y};
}

} // namespace

int VirtualKeyOf(int key) {
    switch (key) {
    case WXK_ESCAPE:
        return kKeyEscape;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return kKeyLeft;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return kKeyUp;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        return kKeyRight;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return kKeyDown;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return kKeyReturn;
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        return kKeyDelete;
    case WXK_F10:
        return kKeyF10;
    default:
        if (key >= 'a' && key <= 'z')
            return key - 'a' + 'A';
        return key;
    }
}

void SetCommandEnabled(int index, bool enabled) {
    if (index < 0 || index >= kContextCommands)
        FailAssertion("(controlCode>=0) && (controlCode<=10)", __FILE__, __LINE__);
    gCommandEnabled[static_cast<size_t>(index)] = enabled;
}

bool IsContextCommandEnabled(int index) {
    return index >= 0 && index < kContextCommands && gCommandEnabled[static_cast<size_t>(index)];
}

VGrMnWindow* GetGrMnWindow() {
    return gWindow;
}

// clang-format off
wxBEGIN_EVENT_TABLE(VGrMnWindow, wxWindow)
    EVT_SIZE(VGrMnWindow::OnSize)
    EVT_MOUSE_EVENTS(VGrMnWindow::OnMouse)
    EVT_KEY_DOWN(VGrMnWindow::OnKeyDown)
    EVT_SCROLLWIN(VGrMnWindow::OnScroll)
    EVT_MOUSE_CAPTURE_LOST(VGrMnWindow::OnCaptureLost)
    EVT_MENU_RANGE(::ui::WxId(kCmContextCommand0), ::ui::WxId(kCmContextCommand0 + kContextCommands - 1),
                   VGrMnWindow::EvContextCommand)
    EVT_UPDATE_UI_RANGE(::ui::WxId(kCmContextCommand0),
                        ::ui::WxId(kCmContextCommand0 + kContextCommands - 1), VGrMnWindow::CeContextCommand)
    UI_COMMAND(kCmContextDelete, VGrMnWindow::EvCDeleteNode)
    UI_ENABLER(kCmContextDelete, VGrMnWindow::CeNotBusy)
    EVT_ERASE_BACKGROUND(VGrMnWindow::OnEraseBackground)
    UI_COMMAND(kCmZoomPlus, VGrMnWindow::CmZoomPlus)
    UI_ENABLER(kCmZoomPlus, VGrMnWindow::CeNotBusy)
    UI_COMMAND(kCmZoomMinus, VGrMnWindow::CmZoomMinus)
    UI_ENABLER(kCmZoomMinus, VGrMnWindow::CeNotBusy)
    UI_COMMAND(kCmZoomFit, VGrMnWindow::CmZoomFit)
    UI_ENABLER(kCmZoomFit, VGrMnWindow::CeNotBusy)
    UI_COMMAND(kCmStandardView, VGrMnWindow::CmStandardView)
    UI_ENABLER(kCmStandardView, VGrMnWindow::CeNotBusy)
    EVT_PAINT(VGrMnWindow::OnPaint)
wxEND_EVENT_TABLE()
    // clang-format on

    VGrMnWindow::VGrMnWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(kFirstPosition, kFirstPosition),
               wxSize(kFirstSize, kFirstSize), wxHSCROLL | wxVSCROLL | wxWANTS_CHARS) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    mScroller.unit = {kScrollUnit, kScrollUnit};
    mScroller.range = {1, 1};
    gWindow = this;
    InstallServices();
}

VGrMnWindow::~VGrMnWindow() {
    if (mCaptured && HasCapture())
        ReleaseMouse();
    DeleteNetwork();
    if (gWindow == this) {
        NetworkWindowServices() = {};
        gWindow = nullptr;
    }
}

void VGrMnWindow::InstallServices() {
    VNetworkWindowServices& s = NetworkWindowServices();
    s.mCreateClientDevice = [this] { return CreateClientDevice(); };
    s.mPrepareScroller = [this](ui::DeviceContext& dc, bool begin) { PrepareScroller(dc, begin); };
    s.mInvalidateAll = [this] { InvalidateAll(); };
    s.mInvalidateRect = [this](const ui::Rect& deviceRect) { InvalidateRect(deviceRect); };
    s.mDeviceToScreen = [this](ui::Point p) { return DeviceToScreen(p); };
    s.mTrackPopupMenu = [this](const VPopupMenu& menu, ui::Point screen) {
        TrackPopupMenu(menu, screen);
    };
    s.mSetCommandEnabled = [this](int index, bool enabled) { SetCommandEnabled(index, enabled); };
    s.mTakeFocus = [this] { TakeFocus(); };
    s.mSetMouseCapture = [this](bool capture, int cursor) { SetMouseCapture(capture, cursor); };
    s.mBeep = [this](int kind) { Beep(kind); };
    s.mIsHelpModeCommand = [this](int helpId) { return IsHelpModeCommand(helpId); };
    s.mIdleAction = [this] { IdleAction(); };
    s.mSetZoomFactor = [this](int32_t zoom) { SetZoomFactor(zoom); };
    s.mSetupScroller = [this] { SetupScroller(); };
    s.mScrollTo = [this](int32_t x, int32_t y) { ScrollTo(x, y); };
}

void VGrMnWindow::SetPopupShower(PopupShower shower) {
    gPopupShower = std::move(shower);
}

// --- zoom and scrolling

ui::Size VGrMnWindow::ClientSize() const {
    const wxSize s = GetClientSize();
    return {std::max(s.x, 0), std::max(s.y, 0)};
}

ui::Size VGrMnWindow::DiagramSize() {
    const ui::Rect& e = gIS->mRoot->GetExtent();
    return {e.right - e.left, e.bottom - e.top};
}

void VGrMnWindow::SetZoomFactor(int32_t zoom) {
    if (zoom < kMinimumZoom) {
        ReportAssertion("mZoomFactor>=1", __FILE__, __LINE__);
        zoom = kMinimumZoom;
    }
    mZoomFactor = zoom;
    if (!gIS->mRoot) {
        ReportAssertion("gIS->mRoot", __FILE__, __LINE__);
        return;
    }
    VDeviceLease lease;
    gIS->mRoot->CalcExtent();
    gIS->mRoot->SetPosition(0, 0);
    const VZoomExtents e = ZoomExtents(DiagramSize(), mZoomFactor);
    ui::Mapping m;
    m.SetMode(ui::MapMode::Isotropic);
    m.SetWindowExtent(e.window);
    m.SetViewportExtent(e.viewport);
    gIS->mWindowExtent = m.WindowExtent();
    gIS->mViewportExtent = m.ViewportExtent();
    SetupScroller();
}

void VGrMnWindow::SetupScroller() {
    V_ASSERT_FATAL(gIS->mRoot);
    mScroller = ScrollerFor(ClientSize(), DiagramSize(), mZoomFactor, mScrollPos);
    mScrollPos.x = std::clamp(mScrollPos.x, 0, std::max(mScroller.range.width, 0));
    mScrollPos.y = std::clamp(mScrollPos.y, 0, std::max(mScroller.range.height, 0));
    UpdateScrollBars();
}

void VGrMnWindow::UpdateScrollBars() {
    const std::array<int, 4> bars{mScrollPos.x, mScroller.range.width, mScrollPos.y,
                                  mScroller.range.height};
    if (bars == mShownBars)
        return;
    mShownBars = bars;
    auto set = [this](int orient, int pos, int range) {
        if (range > 0)
            SetScrollbar(orient, pos, 1, range + 1);
        else
            SetScrollbar(orient, 0, 0, 0);
    };
    set(wxHORIZONTAL, bars[0], bars[1]);
    set(wxVERTICAL, bars[2], bars[3]);
}

void VGrMnWindow::ScrollTo(int32_t x, int32_t y) {
    const ui::Point next{std::clamp(x, 0, std::max(mScroller.range.width, 0)),
                         std::clamp(y, 0, std::max(mScroller.range.height, 0))};
    if (next == mScrollPos)
        return;
    mScrollPos = next;
    UpdateScrollBars();
    Refresh();
}

void VGrMnWindow::ScrollBy(int32_t dx, int32_t dy) {
    ScrollTo(mScrollPos.x + dx, mScrollPos.y + dy);
}

void VGrMnWindow::ZoomFit() {
    if (IsHelpModeCommand(kHelpZoomFit) || !gIS->mRoot)
        return;
    wxBusyCursor wait;
    {
        VDeviceLease lease;
        gIS->mRoot->CalcExtent();
        gIS->mRoot->SetPosition(0, 0);
    }
    SetZoomFactor(FitZoom(ClientSize(), DiagramSize()));
    ScrollTo(0, 0);
    Refresh();
}

void VGrMnWindow::ZoomMinus() {
    if (IsHelpModeCommand(kHelpZoomMinus))
        return;
    AccessScrollOffset();
    SetZoomFactor(HalfZoom(mZoomFactor));
    Refresh();
}

void VGrMnWindow::StandardView() {
    if (IsHelpModeCommand(kHelpStandardView))
        return;
    SetZoomFactor(kStandardZoom);
    Refresh();
}

void VGrMnWindow::ZoomPlus() {
    if (IsHelpModeCommand(kHelpZoomPlus) || mZoomArmed)
        return;
    SetMouseCapture(true, kCursorZoom);
    mZoomArmed = true;
    mZoomStarted = false;
    ShowStatusText(VResStr(kResZoomRect).GetText());
    IncBusyCount();
}

bool VGrMnWindow::EndZoom() {
    if (!mZoomArmed)
        return false;
    SetMouseCapture(false, 0);
    const bool started = mZoomStarted;
    mZoomArmed = false;
    mZoomStarted = false;
    ShowStatusText("");
    if (started)
        DrawZoomRect(false);
    return true;
}

void VGrMnWindow::ScaleToZoom() {
    const ui::Rect r = ZoomRect();
    if (IsZoomRectTooSmall(r)) {
        gMessageBoxOk(0, VResStr(kResZoomRectTooSmall));
        return;
    }
    if (!gIS->mRoot)
        return;
    VDeviceLease lease;
    const int32_t zoom = FitZoom(ClientSize(), {r.right - r.left, r.bottom - r.top});
    gIS->mRoot->CalcExtent();
    gIS->mRoot->SetPosition(0, 0);
    SetZoomFactor(zoom);
    TransferScrollOffset(r.TopLeft(), r.BottomRight());
    Refresh();
}

void VGrMnWindow::TransferScrollOffset(ui::Point topLeft, ui::Point) {
    const ui::Point p = ScrollPositionFor(topLeft, mZoomFactor, mScroller.unit, mScroller.range);
    ScrollTo(p.x, p.y);
}

void VGrMnWindow::AccessScrollOffset() {
    mRelativeScroll = RelativeScroll(mScrollPos, mScroller.range);
}

void VGrMnWindow::ScrollToObject(VDisplayableObject& object) {
    V_ASSERT_FATAL(mScroller.unit.width && mScroller.unit.height);
    const ui::Rect r = object.GetOwnRect().Moved(object.GetPosition());
    const ui::Point steps =
        ScrollStepsToShow(r, mZoomFactor, mScrollPos, mScroller.unit, ClientSize());
    if (steps.x || steps.y)
        ScrollBy(steps.x, steps.y);
}

void VGrMnWindow::ScrollToActObject() {
    if (!gIS->mFocusedObject) {
        ReportAssertion("mFocusedObject", __FILE__, __LINE__);
        return;
    }
    ScrollToObject(*gIS->mFocusedObject);
}

void VGrMnWindow::DrawZoomRect(bool draw) {
    switch (mZoomRect.Record(draw)) {
    case VZoomRectCount::Change::Underflow:
        Beep(-1);
        break;
    case VZoomRectCount::Change::Shown:
    case VZoomRectCount::Change::Hidden:
        Refresh(false);
        break;
    case VZoomRectCount::Change::None:
        break;
    }
}

// --- painting

ui::Point VGrMnWindow::ScrollOrigin() const {
    return {-mScrollPos.x * mScroller.unit.width, -mScrollPos.y * mScroller.unit.height};
}

ui::Mapping VGrMnWindow::CurrentMapping() {
    if (gIS->mDevice)
        return gIS->mDevice->GetMapping();
    // The mapping a prepared device gets, without borrowing one: a device lent outside a
    // paint repaints the window when it goes.
    ui::Mapping m;
    if (!gIS->mRoot)
        return m;
    const ui::Rect& e = gIS->mRoot->GetExtent();
    m.SetMode(ui::MapMode::Isotropic);
    m.SetWindowOrigin({e.left - kDiagramBorder, e.top - kDiagramBorder});
    m.SetWindowExtent(gIS->mWindowExtent);
    m.SetViewportExtent(gIS->mViewportExtent);
    m.SetViewportOrigin(ScrollOrigin());
    return m;
}

ui::Point VGrMnWindow::DeviceToLogical(ui::Point device) {
    return CurrentMapping().ToLogical(device);
}

void VGrMnWindow::PaintDiagram(ui::DeviceContext& dc, const ui::Rect& paintRect) {
    VDeviceScope scope(&dc);
    if (!gIS->mRoot)
        return;
    PrepareDevice(gIS, false);
    dc.SetViewportOrigin(
        {-mScrollPos.x * mScroller.unit.width, -mScrollPos.y * mScroller.unit.height});
    gIS->RedrawIfNeeded();
    if (gIS->mFocusedObject)
        gIS->mFocusedObject->DrawFocusFrame();
    gIS->mRoot->Draw(dc.DeviceToLogical(paintRect));
    if (mZoomRect.IsShown()) {
        ui::StateGuard saved(dc);
        dc.SelectPen(ui::Pen::Solid(ui::Colour::Black(), 0));
        const ui::Rect r = ZoomRect();
        const ui::Point outline[5] = {r.TopLeft(), r.TopRight(), r.BottomRight(), r.BottomLeft(),
                                      r.TopLeft()};
        dc.DrawPolyline(outline);
        dc.LineTo(r.TopLeft());
    }
    dc.RestoreState();
}

void VGrMnWindow::OnPaint(wxPaintEvent&) {
    wxPaintDC paint(this);
    ui::WxDeviceContext dc(paint);
    const ui::Size client = ClientSize();
    const ui::Rect all{0, 0, client.width, client.height};
    dc.FillRectangle(all, ui::Brush::Solid(ui::Colour::System(ui::SystemColour::Window)));
    PaintDiagram(dc, all);
    // Started programs under test tell when their diagram reached the screen.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(this)))
        ui::TestLog("network painted title=" + top->GetTitle().utf8_string());
}

void VGrMnWindow::OnEraseBackground(wxEraseEvent&) {
    // The paint fills the client area with the window colour first.
}

void VGrMnWindow::OnSize(wxSizeEvent& event) {
    if (gIS->mRoot) {
        SetupScroller();
        Refresh();
    }
    event.Skip();
}

void VGrMnWindow::OnScroll(wxScrollWinEvent& event) {
    const bool horizontal = event.GetOrientation() == wxHORIZONTAL;
    const int pos = horizontal ? mScrollPos.x : mScrollPos.y;
    const int range = horizontal ? mScroller.range.width : mScroller.range.height;
    const wxEventType type = event.GetEventType();
    int next = pos;
    if (type == wxEVT_SCROLLWIN_TOP)
        next = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        next = range;
    else if (type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_PAGEUP)
        next = pos - 1;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN || type == wxEVT_SCROLLWIN_PAGEDOWN)
        next = pos + 1;
    else
        next = event.GetPosition();
    if (horizontal)
        ScrollTo(next, mScrollPos.y);
    else
        ScrollTo(mScrollPos.x, next);
}

// --- keys

void VGrMnWindow::OnKeyDown(wxKeyEvent& event) {
    // The desktop's context-menu key does what F10 does.
    const int key =
        event.GetKeyCode() == WXK_WINDOWS_MENU ? kKeyF10 : VirtualKeyOf(event.GetKeyCode());
    const bool handled =
        key == kKeyF10 ? EvSysKeyDownHandler(key) : EvKeyDownHandler(key, event.ShiftDown());
    if (!handled)
        event.Skip();
}

bool VGrMnWindow::CancelDrag() {
    if (!mDragPending && !mDragging)
        return false;
    SetMouseCapture(false, 0);
    ShowStatusText("");
    const bool running = mDragging;
    mDragPending = false;
    mDragging = false;
    if (running)
        DecBusyCount();
    return true;
}

bool VGrMnWindow::EvKeyDownHandler(int key, bool shift) {
    if (!gIS->mRoot)
        return false;
    if (!gIS->mFocusedObject)
        gIS->mRoot->Activate();
    if (shift) {
        V_ASSERT_FATAL(gIS->mFocusedObject);
        if (GetBusyCount() != 0)
            return false;
        VDActiveObject* focused = gIS->mFocusedObject;
        switch (key) {
        case kKeyLeft:
            focused->MoveLeft();
            break;
        case kKeyUp:
            focused->MoveUp();
            break;
        case kKeyRight:
            focused->MoveRight();
            break;
        case kKeyDown:
            focused->MoveDown();
            break;
        default:
            return focused->OnKey(key);
        }
        Refresh();
        if (gIS->mFocusedObject)
            ScrollToActObject();
        return true;
    }
    if (key == kKeyEscape) {
        // A zoom, a drag and a drag-connect each hold the busy count and the mouse.
        if (EndZoom()) {
            DecBusyCount();
        } else if (!CancelDrag() && gIS->mGraphicNodeCnxnSrc) {
            gIS->mGraphicNodeCnxnSrc = nullptr;
            gIS->mGraphicNodeCnxnSrcBox = nullptr;
            SetMouseCapture(false, 0);
            DecBusyCount();
            ShowStatusText("");
        }
        return false;
    }
    if (key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown) {
        if (GetBusyCount() != 0)
            return false;
        const int32_t direction = key == kKeyRight  ? 0
                                  : key == kKeyDown ? 1
                                  : key == kKeyLeft ? 2
                                                    : 3;
        bool handled = false;
        if (gIS->mFocusedObject) {
            if (VDActiveObject* next =
                    FindNeighbour(*gIS->mRoot, *gIS->mFocusedObject, direction)) {
                next->Activate();
                handled = true;
            }
        }
        if (gIS->mFocusedObject)
            ScrollToActObject();
        Refresh(false);
        return handled;
    }
    if (GetBusyCount() != 0 || !gIS->mFocusedObject)
        return false;
    return gIS->mFocusedObject->OnKey(key);
}

bool VGrMnWindow::EvSysKeyDownHandler(int key) {
    V_ASSERT_FATAL(gIS != nullptr);
    if (!gIS->mRoot)
        return false;
    if (!gIS->mFocusedObject)
        gIS->mRoot->Activate();
    if (key != kKeyF10 || !gIS->mFocusedObject)
        return false;
    VDeviceLease lease;
    gIS->mFocusedObject->PopupMenu(gIS->mFocusedObject->ScreenPosition());
    return true;
}

// --- mouse

void VGrMnWindow::OnMouse(wxMouseEvent& event) {
    const ui::Point p = PointOf(event.GetPosition());
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        EvLButtonDown(p);
    else if (type == wxEVT_LEFT_UP)
        EvLButtonUp(p);
    else if (type == wxEVT_LEFT_DCLICK)
        EvLButtonDblClk(p);
    else if (type == wxEVT_RIGHT_DOWN)
        EvRButtonDown(p);
    else if (type == wxEVT_RIGHT_DCLICK)
        EvRButtonDblClk(p);
    else if (type == wxEVT_MOTION)
        EvMouseMove(p);
    event.Skip();
}

bool VGrMnWindow::DispatchMouse(int kind, ui::Point point) {
    if (!gIS->mRoot)
        return false;
    // A move only tests the hit rectangles; the other messages may draw (focus frames).
    std::optional<VDeviceLease> lease;
    if (kind != kMouseMove)
        lease.emplace();
    const VMouseRecord record{DeviceToLogical(point), kind};
    return gIS->mRoot->FirstThat([&](const VDisplayableObject& o) {
        return const_cast<VDisplayableObject&>(o).OnMouseMessage(record) != 0;
    }) != nullptr;
}

void VGrMnWindow::EvLButtonDown(ui::Point point) {
    if (mZoomArmed && !mZoomStarted) {
        mZoomStarted = true;
        mZoomAnchor = mZoomCorner = DeviceToLogical(point);
        DrawZoomRect(true);
        return;
    }
    if (mZoomArmed)
        return;
    const bool connecting = gIS->mGraphicNodeCnxnSrc != nullptr;
    if (DispatchMouse(kMouseLButton, point))
        mDragPending = !connecting;
}

void VGrMnWindow::EvLButtonDblClk(ui::Point point) {
    if (GetBusyCount() == 0)
        DispatchMouse(kMouseLButtonDbl, point);
}

void VGrMnWindow::EvRButtonDblClk(ui::Point point) {
    if (GetBusyCount() == 0)
        DispatchMouse(kMouseRButtonDbl, point);
}

void VGrMnWindow::EvRButtonDown(ui::Point point) {
    if (!DispatchMouse(kMouseRButton, point))
        PopWindowMenu(DeviceToScreen(point));
}

void VGrMnWindow::EvMouseMove(ui::Point point) {
    if (mZoomStarted) {
        mZoomCorner = DeviceToLogical(point);
        Refresh(false);
        return;
    }
    if (!mDragPending || mDragging) {
        DispatchMouse(kMouseMove, point);
        return;
    }
    VDActiveObject* focused = gIS->mFocusedObject;
    if (!focused) {
        mDragPending = false;
        return;
    }
    if (focused->HitTest(DeviceToLogical(point)))
        return;
    IncBusyCount();
    mDragging = true;
    if (focused->AsNodeBox()) {
        SetMouseCapture(true, kCursorDragNode);
        ShowStatusText(VResStr(kResDragNode).GetText());
    } else if (focused->AsGroup()) {
        SetMouseCapture(true, kCursorDragGroup);
        ShowStatusText(VResStr(kResDragGroup).GetText());
    } else {
        SetMouseCapture(true, 0);
        ReportAssertion("dragged object is no node box and no group", __FILE__, __LINE__);
    }
}

void VGrMnWindow::EvLButtonUp(ui::Point point) {
    if (mZoomStarted) {
        mZoomCorner = DeviceToLogical(point);
        EndZoom();
        ScaleToZoom();
        DecBusyCount();
        return;
    }
    if (mDragPending && mDragging)
        DropAt(DeviceToLogical(point));
    mDragPending = false;
}

void VGrMnWindow::DropAt(ui::Point logical) {
    VDisplayableObject* root = gIS->mRoot;
    VDisplayableObject* dragged = root ? root->GetActive() : nullptr;
    if (!dragged) {
        ReportAssertion("actObject", __FILE__, __LINE__);
    } else {
        const bool wantGroup = dragged->AsGroup() != nullptr;
        VDisplayableObject* target = root->FindTargetAt(logical, wantGroup);
        if (!target) {
            V_ASSERT_FATAL(root->AsGroup());
            root->MoveBefore(dragged);
        } else if (target != dragged) {
            if (target->AsGroup() || (target->AsNodeBox() && logical.x >= target->GetPosition().x))
                target->MoveAfter(dragged);
            else if (target->AsNodeBox())
                target->MoveBefore(dragged);
            else
                ReportAssertion("drop target is no node box and no group", __FILE__, __LINE__);
        }
    }
    SetMouseCapture(false, 0);
    ShowStatusText("");
    Refresh();
    DecBusyCount();
    mDragging = false;
}

void VGrMnWindow::PopWindowMenu(ui::Point screen) {
    VPopupMenu menu;
    for (int i = 0; i < 4; ++i)
        menu.Append(kCmZoomPlus + i, VResStr(kResZoomMenuFirst + i).GetText(), false);
    TrackPopupMenu(menu, screen);
}

void VGrMnWindow::OnCaptureLost(wxMouseCaptureLostEvent&) {
    mCaptured = false;
}

// --- commands

void VGrMnWindow::EvContextCommand(wxCommandEvent& event) {
    const int k = ui::CommandId(event) - kCmContextCommand0;
    if (auto* focused = gIS->mFocusedObject)
        focused->OnCommand(k);
}

void VGrMnWindow::CeContextCommand(wxUpdateUIEvent& event) {
    event.Enable(IsContextCommandEnabled(ui::CommandId(event) - kCmContextCommand0));
}

void VGrMnWindow::EvCDeleteNode(wxCommandEvent&) {
    if (auto* focused = gIS->mFocusedObject)
        focused->Delete(false);
    Refresh();
}

void VGrMnWindow::CeNotBusy(wxUpdateUIEvent& event) {
    event.Enable(GetBusyCount() == 0);
}

// --- what the diagram asks of its network window (NetworkWindowServices())

std::unique_ptr<ui::DeviceContext> VGrMnWindow::CreateClientDevice() {
    return std::make_unique<VMeasuringDevice>(this);
}

void VGrMnWindow::PrepareScroller(ui::DeviceContext& dc, bool begin) {
    SetupScroller();
    if (begin)
        dc.SetViewportOrigin(ScrollOrigin());
}

void VGrMnWindow::InvalidateAll() {
    Refresh();
}

void VGrMnWindow::InvalidateRect(const ui::Rect& r) {
    const wxRect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    RefreshRect(rect);
}

ui::Point VGrMnWindow::DeviceToScreen(ui::Point p) {
    return PointOf(ClientToScreen(wxPoint(p.x, p.y)));
}

void VGrMnWindow::TrackPopupMenu(const VPopupMenu& menu, ui::Point screen) {
    if (gPopupShower) {
        gPopupShower(menu, screen);
        return;
    }
    wxMenu popup;
    for (const VPopupItem& item : menu.mItems) {
        if (item.IsSeparator()) {
            popup.AppendSeparator();
            continue;
        }
        popup.Append(ui::WxId(item.mId), wxString::FromUTF8(item.mText));
        if (item.IsGrayed())
            popup.Enable(ui::WxId(item.mId), false);
    }
    PopupMenu(&popup, ScreenToClient(wxPoint(screen.x, screen.y)));
}

void VGrMnWindow::SetCommandEnabled(int index, bool enabled) {
    ::SetCommandEnabled(index, enabled);
}

void VGrMnWindow::TakeFocus() {
    SetFocus();
}

void VGrMnWindow::SetMouseCapture(bool capture, int cursorResource) {
    if (capture && !mCaptured) {
        CaptureMouse();
        mCaptured = true;
    } else if (!capture && mCaptured) {
        mCaptured = false;
        if (HasCapture())
            ReleaseMouse();
    }
    mCursor = capture ? cursorResource : 0;
    SetCursor(CursorFor(mCursor));
}

void VGrMnWindow::Beep(int) {
    wxBell();
}

void VGrMnWindow::IdleAction() {
    if (wxTheApp)
        wxTheApp->WakeUpIdle();
}
