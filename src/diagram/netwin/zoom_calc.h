#pragma once
// The arithmetic of the network window, free of the toolkit: the mapping
// extents of a zoom factor in percent, the zoom that fits the diagram into
// the client area, the scroller's units and range, and the scroll steps that
// bring an object into view. Every result that becomes a divisor or a zoom
// factor is at least 1, so a minimised window or an empty diagram never
// divides by zero.
//
//     const VZoomExtents e = ZoomExtents({W, H}, 150);
//     mapping.SetWindowExtent(e.window);
//     mapping.SetViewportExtent(e.viewport);

#include "platform/draw/ui_geometry.h"

#include <cstdint>

/// The standard view's zoom factor and the smallest one.
constexpr int32_t kStandardZoom = 100;
constexpr int32_t kMinimumZoom = 1;
/// The margin kept around the diagram on every side, logical units.
constexpr int32_t kDiagramBorder = 6;
/// Scroll unit of a scrolled axis; an axis that needs no scrolling has unit 1.
constexpr int32_t kScrollUnit = 80;
/// Smallest zoom rectangle (width and height), logical units.
constexpr int32_t kMinimumZoomRect = 30;

/// Window (logical) and viewport (device) extents of the isotropic mapping.
struct VZoomExtents {
    ui::Size window;
    ui::Size viewport;
};

/// The extents that show a diagram of that size at zoom percent (at least 1).
VZoomExtents ZoomExtents(ui::Size diagram, int32_t zoom);

/// The largest zoom at which `content` (logical) fits the client area: the smaller of
/// the two axes' client · 100 / content. An axis without content is left out; at least 1
/// (a minimised window), the standard view when neither axis has content.
int32_t FitZoom(ui::Size client, ui::Size content);

/// Half the zoom, truncated, at least 1.
int32_t HalfZoom(int32_t zoom);

/// Units and range of the scroller (the scroll position runs from 0 to the range).
struct VScrollerSetup {
    ui::Size unit{kScrollUnit, kScrollUnit};
    ui::Size range{1, 1};
    friend bool operator==(const VScrollerSetup&, const VScrollerSetup&) = default;
};

/// The scroller for the diagram of that size at zoom, in a client area, at a scroll
/// position: an axis gets unit 80 when it is scrolled already or the zoomed diagram is
/// wider (higher) than the client, else 1; the range is the zoomed diagram in units of 80.
VScrollerSetup ScrollerFor(ui::Size client, ui::Size diagram, int32_t zoom, ui::Point scrollPos);

/// The scroll steps (in units, per axis) that bring a rectangle (logical, absolute) into
/// the client area at that zoom, scroll position and units; (0, 0) when it is visible.
/// Units below 1 count as 1.
ui::Point ScrollStepsToShow(const ui::Rect& rect, int32_t zoom, ui::Point scrollPos, ui::Size unit,
                            ui::Size client);

/// The scroll position that puts a logical point at the top-left corner at that zoom; an
/// axis without range or unit scrolls to 0.
ui::Point ScrollPositionFor(ui::Point topLeft, int32_t zoom, ui::Size unit, ui::Size range);

/// Scroll position over range per axis (0 when the range is 0).
struct VRelativeScroll {
    double x = 0;
    double y = 0;
};
VRelativeScroll RelativeScroll(ui::Point scrollPos, ui::Size range);

/// True when a zoom rectangle is too small to zoom to (under 30 logical units wide or high).
bool IsZoomRectTooSmall(const ui::Rect& rect);

/// Whether the zoom rectangle is on the screen: drawing raises the count and erasing
/// lowers it; only a change between 0 and 1 shows or hides it.
class VZoomRectCount {
public:
    enum class Change { None, Shown, Hidden, Underflow };
    /// Records a draw (true) or an erase; what became of the rectangle.
    Change Record(bool draw);
    bool IsShown() const { return mCount == 1; }
    void Clear() { mCount = 0; }

private:
    int32_t mCount = 0;
};
