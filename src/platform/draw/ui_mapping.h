#pragma once
// The mapping from logical units (what drawing code computes in) to device
// units (pixels): a window (origin and extent in logical units) shown in a
// viewport (origin and extent in device units),
//
//     device = (logical - window origin) * viewport extent / window extent + viewport origin
//
// rounded to the nearest unit (halves away from zero). The text mode is 1:1
// with origins only; the isotropic mode keeps units of the same size on both
// axes by shrinking one axis of the viewport extent; the anisotropic mode
// scales each axis on its own. A zero extent is never taken, so no conversion
// ever divides by zero. Toolkit-free: the device contexts and the diagram's
// window hold one each.
//
//     ui::Mapping m;
//     m.SetMode(ui::MapMode::Isotropic);
//     m.SetWindowExtent({200, 100});
//     m.SetViewportExtent({400, 400});   // taken as {400, 200}
//     m.ToDevice(ui::Point{10, 10});     // {20, 20}

#include "platform/draw/ui_geometry.h"

namespace ui {

/// How logical units become device units.
enum class MapMode {
    Text,        ///< one logical unit is one device unit; extents stay (1, 1)
    Isotropic,   ///< window and viewport extents, same scale on both axes
    Anisotropic, ///< window and viewport extents, each axis scaled on its own
};

/// Window and viewport origins and extents of one device (see the file comment).
class Mapping {
public:
    /// Text mode, origins (0, 0), extents (1, 1).
    Mapping() = default;

    MapMode Mode() const { return mMode; }
    /// Sets the mode; returns the previous one. Switching to the text mode sets
    /// both extents back to (1, 1); switching between the two scaling modes
    /// keeps them (the isotropic mode fits the viewport extent as below).
    MapMode SetMode(MapMode mode);

    Point WindowOrigin() const { return mWindowOrigin; }
    Point ViewportOrigin() const { return mViewportOrigin; }
    /// Sets the logical point that appears at the viewport origin; returns the previous one.
    Point SetWindowOrigin(Point origin);
    /// Sets the device point where the window origin appears; returns the previous one.
    Point SetViewportOrigin(Point origin);

    /// The window extent in effect.
    Size WindowExtent() const { return mWindowExtent; }
    /// The viewport extent in effect: in the isotropic mode the requested
    /// extent with one axis shrunk so both axes share one scale.
    Size ViewportExtent() const { return mViewportExtent; }
    /// Sets the window extent; returns the previous one. Ignored in the text
    /// mode and when either value is 0. The isotropic mode then shrinks one
    /// axis of the viewport extent in effect.
    Size SetWindowExtent(Size extent);
    /// Sets the viewport extent; returns the previous one (as ViewportExtent
    /// reported it). Ignored in the text mode and when either value is 0. The
    /// isotropic mode shrinks the axis whose scale would be the larger one, by
    /// rounding, to no less than one unit; the signs stay.
    Size SetViewportExtent(Size extent);

    /// Logical point to device point.
    Point ToDevice(Point logical) const;
    /// Device point to logical point.
    Point ToLogical(Point device) const;
    /// Both corners converted; not normalised (negative extents turn it over).
    Rect ToDevice(const Rect& logical) const;
    Rect ToLogical(const Rect& device) const;

    /// A horizontal or vertical length (no origins) in device units; signed
    /// like the extents.
    int32_t LengthToDeviceX(int32_t logical) const;
    int32_t LengthToDeviceY(int32_t logical) const;
    /// A horizontal or vertical length (no origins) in logical units.
    int32_t LengthToLogicalX(int32_t device) const;
    int32_t LengthToLogicalY(int32_t device) const;

    friend bool operator==(const Mapping&, const Mapping&) = default;

private:
    MapMode mMode = MapMode::Text;
    Point mWindowOrigin;
    Point mViewportOrigin;
    Size mWindowExtent{1, 1};
    Size mViewportExtent{1, 1}; // in effect (see ViewportExtent)

    /// Sets one of the extents unless ignored (see SetWindowExtent); returns the previous one.
    Size SetExtent(Size& extent, Size wanted);
    void FitViewportToWindow();
};

} // namespace ui
