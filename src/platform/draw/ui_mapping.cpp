#include "platform/draw/ui_mapping.h"

#include <cstdlib>
#include <limits>
#include <utility>

namespace ui {
namespace {

/// a * b / c rounded to the nearest integer, halves away from zero; c != 0.
/// The result is clamped to the 32-bit range.
int32_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
    __int128 n = static_cast<__int128>(a) * b;
    bool negative = (n < 0) != (c < 0);
    __int128 an = n < 0 ? -n : n;
    __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
    __int128 q = (2 * an + ac) / (2 * ac);
    if (negative)
        q = -q;
    if (q > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (q < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(q);
}

/// p from one space (origin, extent) into the other.
Point Convert(Point p, Point fromOrigin, Size fromExtent, Point toOrigin, Size toExtent) {
    return {
        ScaleRounded(int64_t{p.x} - fromOrigin.x, toExtent.width, fromExtent.width) + toOrigin.x,
        ScaleRounded(int64_t{p.y} - fromOrigin.y, toExtent.height, fromExtent.height) + toOrigin.y};
}

bool Scales(MapMode mode) {
    return mode == MapMode::Isotropic || mode == MapMode::Anisotropic;
}

int32_t SignedAtLeastOne(int32_t value, int32_t signOf) {
    if (value == 0)
        return signOf < 0 ? -1 : 1;
    return value;
}

} // namespace

MapMode Mapping::SetMode(MapMode mode) {
    MapMode previous = mMode;
    mMode = mode;
    if (mode == MapMode::Text) {
        mWindowExtent = {1, 1};
        mViewportExtent = {1, 1};
    } else if (mode == MapMode::Isotropic) {
        FitViewportToWindow();
    }
    return previous;
}

Point Mapping::SetWindowOrigin(Point origin) {
    return std::exchange(mWindowOrigin, origin);
}

Point Mapping::SetViewportOrigin(Point origin) {
    return std::exchange(mViewportOrigin, origin);
}

Size Mapping::SetWindowExtent(Size extent) {
    return SetExtent(mWindowExtent, extent);
}

Size Mapping::SetViewportExtent(Size extent) {
    return SetExtent(mViewportExtent, extent);
}

Size Mapping::SetExtent(Size& extent, Size wanted) {
    Size previous = extent;
    if (!Scales(mMode) || wanted.width == 0 || wanted.height == 0)
        return previous;
    extent = wanted;
    if (mMode == MapMode::Isotropic)
        FitViewportToWindow();
    return previous;
}

void Mapping::FitViewportToWindow() {
    // Scale of each axis is |viewport| / |window|; compare them crosswise.
    int64_t wx = std::llabs(mWindowExtent.width);
    int64_t wy = std::llabs(mWindowExtent.height);
    int64_t vx = std::llabs(mViewportExtent.width);
    int64_t vy = std::llabs(mViewportExtent.height);
    int64_t xScaleByWindows = vx * wy; // x scale * wx * wy
    int64_t yScaleByWindows = vy * wx; // y scale * wx * wy
    if (xScaleByWindows > yScaleByWindows) {
        int32_t width = ScaleRounded(vy, wx, wy);
        if (mViewportExtent.width < 0)
            width = -width;
        mViewportExtent.width = SignedAtLeastOne(width, mViewportExtent.width);
    } else if (yScaleByWindows > xScaleByWindows) {
        int32_t height = ScaleRounded(vx, wy, wx);
        if (mViewportExtent.height < 0)
            height = -height;
        mViewportExtent.height = SignedAtLeastOne(height, mViewportExtent.height);
    }
}

Point Mapping::ToDevice(Point logical) const {
    return Convert(logical, mWindowOrigin, mWindowExtent, mViewportOrigin, mViewportExtent);
}

Point Mapping::ToLogical(Point device) const {
    return Convert(device, mViewportOrigin, mViewportExtent, mWindowOrigin, mWindowExtent);
}

Rect Mapping::ToDevice(const Rect& logical) const {
    Point a = ToDevice(logical.TopLeft());
    Point b = ToDevice(logical.BottomRight());
    return {a.x, a.y, b.x, b.y};
}

Rect Mapping::ToLogical(const Rect& device) const {
    Point a = ToLogical(device.TopLeft());
    Point b = ToLogical(device.BottomRight());
    return {a.x, a.y, b.x, b.y};
}

int32_t Mapping::LengthToDeviceX(int32_t logical) const {
    return ScaleRounded(logical, mViewportExtent.width, mWindowExtent.width);
}

int32_t Mapping::LengthToDeviceY(int32_t logical) const {
    return ScaleRounded(logical, mViewportExtent.height, mWindowExtent.height);
}

int32_t Mapping::LengthToLogicalX(int32_t device) const {
    return ScaleRounded(device, mWindowExtent.width, mViewportExtent.width);
}

int32_t Mapping::LengthToLogicalY(int32_t device) const {
    return ScaleRounded(device, mWindowExtent.height, mViewportExtent.height);
}

} // namespace ui
