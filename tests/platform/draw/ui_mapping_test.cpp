// The mapping from logical to device units and the rectangles it converts,
// without a display.

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw/ui_mapping.h"

namespace {

using ui::MapMode;
using ui::Mapping;
using ui::Point;
using ui::Rect;
using ui::Size;

/// A mapping set up in the order drawing code does: mode, origins, window
/// extent, then viewport extent.
struct MappingSetup {
    MapMode mode;
    Point windowOrigin;
    Point viewportOrigin;
    Size windowExtent;
    Size viewportExtent;
};

Mapping Make(const MappingSetup& s) {
    Mapping m;
    m.SetMode(s.mode);
    m.SetWindowOrigin(s.windowOrigin);
    m.SetViewportOrigin(s.viewportOrigin);
    m.SetWindowExtent(s.windowExtent);
    m.SetViewportExtent(s.viewportExtent);
    return m;
}

struct ConversionCase {
    const char* what;
    MappingSetup setup;
    Size windowExtentTaken;
    Size viewportExtentTaken;
    Point logical;
    Point device;
};

class MappingConversion : public testing::TestWithParam<ConversionCase> {};

TEST_P(MappingConversion, TakesExtentsAndConvertsPoint) {
    const ConversionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    Mapping m = Make(c.setup);
    EXPECT_EQ(m.WindowExtent(), c.windowExtentTaken);
    EXPECT_EQ(m.ViewportExtent(), c.viewportExtentTaken);
    EXPECT_EQ(m.ToDevice(c.logical), c.device);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MappingConversion,
    testing::Values(
        ConversionCase{"text mode moves by the origins only",
                       {MapMode::Text, {10, 20}, {5, 5}, {}, {}},
                       {1, 1},
                       {1, 1},
                       {15, 30},
                       {10, 15}},
        ConversionCase{"text mode ignores extents",
                       {MapMode::Text, {}, {}, {100, 100}, {300, 300}},
                       {1, 1},
                       {1, 1},
                       {7, -7},
                       {7, -7}},
        ConversionCase{"isotropic shrinks the viewport's height to the window's shape",
                       {MapMode::Isotropic, {}, {}, {200, 100}, {400, 400}},
                       {200, 100},
                       {400, 200},
                       {10, 10},
                       {20, 20}},
        ConversionCase{"isotropic shrinks the viewport's width to the window's shape",
                       {MapMode::Isotropic, {}, {}, {100, 200}, {400, 400}},
                       {100, 200},
                       {200, 400},
                       {10, 10},
                       {20, 20}},
        ConversionCase{"anisotropic scales each axis on its own",
                       {MapMode::Anisotropic, {}, {}, {200, 100}, {400, 400}},
                       {200, 100},
                       {400, 400},
                       {10, 10},
                       {20, 40}},
        ConversionCase{"diagram margin: window origin 6 units above and left of the extent",
                       {MapMode::Isotropic, {-6, -6}, {}, {112, 112}, {224, 300}},
                       {112, 112},
                       {224, 224},
                       {50, 50},
                       {112, 112}},
        ConversionCase{"zoom 50 %: window twice the viewport",
                       {MapMode::Isotropic, {-6, -6}, {}, {224, 124}, {112, 62}},
                       {224, 124},
                       {112, 62},
                       {10, 10},
                       {8, 8}},
        ConversionCase{"viewport origin after scaling (scrolled device)",
                       {MapMode::Isotropic, {-6, -6}, {-80, -160}, {100, 100}, {200, 200}},
                       {100, 100},
                       {200, 200},
                       {44, 94},
                       {20, 40}},
        ConversionCase{"a third rounds down below the half",
                       {MapMode::Anisotropic, {}, {}, {3, 3}, {1, 1}},
                       {3, 3},
                       {1, 1},
                       {1, 2},
                       {0, 1}},
        ConversionCase{"halves round away from zero",
                       {MapMode::Anisotropic, {}, {}, {2, 2}, {1, 1}},
                       {2, 2},
                       {1, 1},
                       {1, -1},
                       {1, -1}},
        ConversionCase{"zero window extent is ignored",
                       {MapMode::Isotropic, {}, {}, {0, 50}, {2, 2}},
                       {1, 1},
                       {2, 2},
                       {3, 4},
                       {6, 8}},
        ConversionCase{"zero viewport extent is ignored",
                       {MapMode::Anisotropic, {}, {}, {10, 10}, {30, 0}},
                       {10, 10},
                       {1, 1},
                       {100, 100},
                       {10, 10}},
        ConversionCase{"negative window height turns the y axis over",
                       {MapMode::Anisotropic, {}, {}, {100, -100}, {100, 100}},
                       {100, -100},
                       {100, 100},
                       {0, 10},
                       {0, -10}},
        ConversionCase{"isotropic keeps the viewport's signs",
                       {MapMode::Isotropic, {}, {}, {100, 100}, {200, -400}},
                       {100, 100},
                       {200, -200},
                       {5, 5},
                       {10, -10}},
        ConversionCase{"isotropic never shrinks an axis below one unit",
                       {MapMode::Isotropic, {}, {}, {1000, 1}, {1, 1000}},
                       {1000, 1},
                       {1, 1},
                       {1000, 1},
                       {1, 1}}));

TEST(Mapping, NewMappingIsTextModeWithUnitExtents) {
    Mapping m;
    EXPECT_EQ(m.Mode(), MapMode::Text);
    EXPECT_EQ(m.WindowExtent(), (Size{1, 1}));
    EXPECT_EQ(m.ViewportExtent(), (Size{1, 1}));
    EXPECT_EQ(m.ToDevice(Point{-3, 4}), (Point{-3, 4}));
}

TEST(Mapping, SettersReturnThePreviousValues) {
    Mapping m;
    EXPECT_EQ(m.SetMode(MapMode::Anisotropic), MapMode::Text);
    EXPECT_EQ(m.SetWindowOrigin({1, 2}), (Point{0, 0}));
    EXPECT_EQ(m.SetWindowOrigin({3, 4}), (Point{1, 2}));
    EXPECT_EQ(m.SetViewportOrigin({5, 6}), (Point{0, 0}));
    EXPECT_EQ(m.SetViewportOrigin({7, 8}), (Point{5, 6}));
    EXPECT_EQ(m.SetWindowExtent({10, 20}), (Size{1, 1}));
    EXPECT_EQ(m.SetWindowExtent({0, 5}), (Size{10, 20})); // ignored, still told
    EXPECT_EQ(m.SetViewportExtent({30, 40}), (Size{1, 1}));
    EXPECT_EQ(m.SetViewportExtent({50, 60}), (Size{30, 40}));
    EXPECT_EQ(m.WindowExtent(), (Size{10, 20}));
}

TEST(Mapping, SwitchingModesResetsOrKeepsExtents) {
    Mapping m;
    m.SetMode(MapMode::Anisotropic);
    m.SetWindowExtent({100, 50});
    m.SetViewportExtent({100, 100});
    m.SetMode(MapMode::Isotropic); // keeps, fitted to one scale
    EXPECT_EQ(m.WindowExtent(), (Size{100, 50}));
    EXPECT_EQ(m.ViewportExtent(), (Size{100, 50}));
    m.SetMode(MapMode::Text);
    EXPECT_EQ(m.WindowExtent(), (Size{1, 1}));
    EXPECT_EQ(m.ViewportExtent(), (Size{1, 1}));
}

TEST(Mapping, WindowExtentSetAfterViewportRefitsTheViewport) {
    Mapping m;
    m.SetMode(MapMode::Isotropic);
    m.SetViewportExtent({400, 400});
    m.SetWindowExtent({200, 100});
    EXPECT_EQ(m.ViewportExtent(), (Size{400, 200}));
}

TEST(Mapping, PointsAndRectanglesGoThereAndBack) {
    // Device units at least as fine as logical ones: every logical point
    // comes back exactly.
    const std::vector<MappingSetup> setups = {
        {MapMode::Text, {3, -4}, {10, 10}, {}, {}},
        {MapMode::Isotropic, {-6, -6}, {-80, 0}, {112, 112}, {224, 224}},
        {MapMode::Isotropic, {-6, -6}, {}, {100, 150}, {300, 900}},
        {MapMode::Anisotropic, {5, 5}, {1, 2}, {100, -100}, {250, 300}},
    };
    const std::vector<Point> points = {{0, 0}, {-6, -6}, {1, 1}, {47, -13}, {1000, 2000}};
    for (const MappingSetup& s : setups) {
        Mapping m = Make(s);
        for (Point p : points)
            EXPECT_EQ(m.ToLogical(m.ToDevice(p)), p) << p;
        Rect r{-46, 0, 46, 99};
        EXPECT_EQ(m.ToLogical(m.ToDevice(r)), r);
    }
}

TEST(Mapping, RectanglesConvertCornerByCorner) {
    Mapping m = Make({MapMode::Isotropic, {-6, -6}, {}, {100, 100}, {200, 200}});
    EXPECT_EQ(m.ToDevice(Rect{-6, -6, 44, 4}), (Rect{0, 0, 100, 20}));
    EXPECT_EQ(m.ToLogical(Rect{0, 0, 100, 20}), (Rect{-6, -6, 44, 4}));
    Mapping flipped = Make({MapMode::Anisotropic, {}, {}, {1, -1}, {1, 1}});
    EXPECT_EQ(flipped.ToDevice(Rect{0, 0, 10, 10}), (Rect{0, 0, 10, -10}));
}

TEST(Mapping, LengthsScaleWithoutOrigins) {
    Mapping m = Make({MapMode::Anisotropic, {50, 50}, {7, 7}, {100, 200}, {300, 100}});
    EXPECT_EQ(m.LengthToDeviceX(10), 30);
    EXPECT_EQ(m.LengthToDeviceY(10), 5);
    EXPECT_EQ(m.LengthToLogicalX(30), 10);
    EXPECT_EQ(m.LengthToLogicalY(5), 10);
    EXPECT_EQ(m.LengthToDeviceY(1), 1); // a half rounds up
}

} // namespace
