// The network window's arithmetic: extents, fit zoom, scroller, scroll steps.

#include "diagram/netwin/zoom_calc.h"

#include <algorithm>
#include <cstdlib>

namespace {

int32_t AtLeastOne(int64_t v) {
    return v < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

/// Steps along one axis that bring [low, high) into [pos · unit, pos · unit + client).
int32_t AxisSteps(int64_t low, int64_t high, int32_t pos, int32_t unit, int32_t client) {
    const int64_t shown = int64_t(pos) * unit;
    if (client + shown < high)
        return static_cast<int32_t>((high - client - shown) / unit + 1);
    if (low < shown)
        return static_cast<int32_t>(-((shown - low) / unit) - 1);
    return 0;
}

} // namespace

VZoomExtents ZoomExtents(ui::Size diagram, int32_t zoom) {
    const int32_t z = std::max(zoom, kMinimumZoom);
    const int64_t w = int64_t(diagram.width) + 2 * kDiagramBorder;
    const int64_t h = int64_t(diagram.height) + 2 * kDiagramBorder;
    return {{AtLeastOne(w * kStandardZoom / z), AtLeastOne(h * kStandardZoom / z)},
            {AtLeastOne(w), AtLeastOne(h)}};
}

int32_t FitZoom(ui::Size client, ui::Size content) {
    int64_t best = INT64_MAX;
    if (content.width > 0)
        best = std::min<int64_t>(best, int64_t(client.width) * kStandardZoom / content.width);
    if (content.height > 0)
        best = std::min<int64_t>(best, int64_t(client.height) * kStandardZoom / content.height);
    if (best == INT64_MAX)
        return kStandardZoom;
    return AtLeastOne(best);
}

int32_t HalfZoom(int32_t zoom) {
    return std::max(zoom / 2, kMinimumZoom);
}

VScrollerSetup ScrollerFor(ui::Size client, ui::Size diagram, int32_t zoom, ui::Point scrollPos) {
    const int64_t z = std::max(zoom, kMinimumZoom);
    const int64_t w = z * diagram.width / kStandardZoom;
    const int64_t h = z * diagram.height / kStandardZoom;
    VScrollerSetup s;
    s.unit.height = (scrollPos.y != 0 || client.height < h) ? kScrollUnit : 1;
    s.unit.width = (scrollPos.x != 0 || client.width < w) ? kScrollUnit : 1;
    s.range = {static_cast<int32_t>(w / kScrollUnit),
               static_cast<int32_t>(z * diagram.height / (kStandardZoom * kScrollUnit))};
    return s;
}

ui::Point ScrollStepsToShow(const ui::Rect& rect, int32_t zoom, ui::Point scrollPos, ui::Size unit,
                            ui::Size client) {
    const int64_t z = std::max(zoom, kMinimumZoom);
    const int32_t ux = std::max(unit.width, 1);
    const int32_t uy = std::max(unit.height, 1);
    return {AxisSteps(z * rect.left / kStandardZoom, z * rect.right / kStandardZoom, scrollPos.x,
                      ux, client.width),
            AxisSteps(z * rect.top / kStandardZoom, z * rect.bottom / kStandardZoom, scrollPos.y,
                      uy, client.height)};
}

ui::Point ScrollPositionFor(ui::Point topLeft, int32_t zoom, ui::Size unit, ui::Size range) {
    const int64_t z = std::max(zoom, kMinimumZoom);
    auto axis = [&](int32_t v, int32_t u, int32_t r) -> int32_t {
        if (u == 0 || r == 0)
            return 0;
        return static_cast<int32_t>(z * v / (int64_t(u) * kStandardZoom));
    };
    return {axis(topLeft.x, unit.width, range.width), axis(topLeft.y, unit.height, range.height)};
}

VRelativeScroll RelativeScroll(ui::Point scrollPos, ui::Size range) {
    return {range.width ? double(scrollPos.x / range.width) : 0.0,
            range.height ? double(scrollPos.y / range.height) : 0.0};
}

bool IsZoomRectTooSmall(const ui::Rect& rect) {
    return std::abs(rect.right - rect.left) < kMinimumZoomRect ||
           std::abs(rect.bottom - rect.top) < kMinimumZoomRect;
}

VZoomRectCount::Change VZoomRectCount::Record(bool draw) {
    mCount += draw ? 1 : -1;
    if (mCount >= 2) {
        mCount = 1;
        return Change::None;
    }
    if (mCount < 0) {
        mCount = 0;
        return Change::Underflow;
    }
    return mCount == 1 ? Change::Shown : Change::Hidden;
}
