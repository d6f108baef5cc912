// The network window's arithmetic: extents, fit zoom, scroller and scroll steps.

#include "diagram/netwin/zoom_calc.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomCalc, ExtentsScaleTheDiagramWithItsMarginByTheZoom) {
    const struct {
        ui::Size diagram;
        int32_t zoom;
        VZoomExtents expected;
    } cases[] = {
        {{188, 88}, 100, {{200, 100}, {200, 100}}},
        {{188, 88}, 200, {{100, 50}, {200, 100}}},
        {{188, 88}, 50, {{400, 200}, {200, 100}}},
        {{188, 88}, 0, {{20000, 10000}, {200, 100}}}, // taken as 1 %
        {{0, 0}, 100, {{12, 12}, {12, 12}}},
        {{188, 88}, 100000, {{1, 1}, {200, 100}}}, // never a zero extent
    };
    for (const auto& c : cases) {
        const VZoomExtents e = ZoomExtents(c.diagram, c.zoom);
        EXPECT_EQ(e.window, c.expected.window) << c.zoom;
        EXPECT_EQ(e.viewport, c.expected.viewport) << c.zoom;
    }
}

TEST(ZoomCalc, FitZoomNeverFallsBelowOneNorDividesByZero) {
    const struct {
        ui::Size client;
        ui::Size content;
        int32_t expected;
    } cases[] = {
        {{600, 400}, {300, 100}, 200}, // the width decides
        {{600, 400}, {100, 400}, 100}, // the height decides
        {{0, 0}, {300, 100}, 1},       // a minimised window
        {{5, 5}, {3000, 1000}, 1},     // under one hundredth of the diagram
        {{600, 400}, {0, 100}, 400},   // an axis without content is left out
        {{600, 400}, {0, 0}, 100},     // nothing to fit: the standard view
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitZoom(c.client, c.content), c.expected)
            << c.client.width << "x" << c.client.height;
}

TEST(ZoomCalc, ZoomOutHalvesDownToOne) {
    const std::pair<int32_t, int32_t> cases[] = {{200, 100}, {3, 1}, {1, 1}, {0, 1}, {101, 50}};
    for (const auto& [zoom, expected] : cases)
        EXPECT_EQ(HalfZoom(zoom), expected) << zoom;
}

TEST(ZoomCalc, ScrollerTakesUnit80OnlyForAxesThatScroll) {
    const struct {
        ui::Size client;
        ui::Point pos;
        int32_t zoom;
        VScrollerSetup expected;
    } cases[] = {
        // Diagram 400 x 200: fits at 100 %.
        {{500, 300}, {0, 0}, 100, {{1, 1}, {5, 2}}},
        // At 200 % it is 800 x 400: both axes scroll.
        {{500, 300}, {0, 0}, 200, {{80, 80}, {10, 5}}},
        // A scrolled axis keeps unit 80 even when the diagram fits.
        {{500, 300}, {1, 0}, 100, {{80, 1}, {5, 2}}},
        {{500, 300}, {0, 1}, 100, {{1, 80}, {5, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollerFor(c.client, {400, 200}, c.zoom, c.pos), c.expected) << c.zoom;
}

TEST(ZoomCalc, ScrollStepsBringARectangleIntoView) {
    const ui::Size client{400, 300};
    const ui::Size unit{80, 80};
    const struct {
        ui::Rect rect;
        int32_t zoom;
        ui::Point pos;
        ui::Point expected;
    } cases[] = {
        {{10, 10, 100, 100}, 100, {0, 0}, {0, 0}},   // visible
        {{450, 10, 500, 100}, 100, {0, 0}, {2, 0}},  // right of the view: (500-400)/80+1
        {{10, 350, 100, 390}, 100, {0, 0}, {0, 2}},  // below
        {{10, 10, 100, 100}, 100, {2, 1}, {-2, -1}}, // left of and above the view
        {{250, 10, 300, 100}, 200, {0, 0}, {3, 0}},  // zoomed: right = 600
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScrollStepsToShow(c.rect, c.zoom, c.pos, unit, client), c.expected)
            << c.rect.left << "," << c.rect.top;
}

TEST(ZoomCalc, ScrollPositionOfAZoomedCorner) {
    EXPECT_EQ(ScrollPositionFor({400, 160}, 200, {80, 80}, {10, 10}), (ui::Point{10, 4}));
    // An axis without range or unit stays at 0.
    EXPECT_EQ(ScrollPositionFor({400, 160}, 200, {80, 0}, {10, 10}), (ui::Point{10, 0}));
    EXPECT_EQ(ScrollPositionFor({400, 160}, 200, {80, 80}, {0, 10}), (ui::Point{0, 4}));
}

TEST(ZoomCalc, RelativeScrollIsAnIntegerQuotient) {
    const VRelativeScroll r = RelativeScroll({3, 4}, {4, 0});
    EXPECT_EQ(r.x, 0.0);
    EXPECT_EQ(r.y, 0.0);
    EXPECT_EQ(RelativeScroll({8, 9}, {4, 3}).x, 2.0);
}

TEST(ZoomCalc, ZoomRectangleUnder30UnitsIsRefused) {
    EXPECT_TRUE(IsZoomRectTooSmall({0, 0, 29, 200}));
    EXPECT_TRUE(IsZoomRectTooSmall({0, 0, 200, 29}));
    EXPECT_FALSE(IsZoomRectTooSmall({0, 0, 30, 30}));
    EXPECT_FALSE(IsZoomRectTooSmall({100, 100, 40, 40})); // either corner first
}

TEST(ZoomCalc, ZoomRectangleCountShowsOnceAndBeepsOnUnderflow) {
    VZoomRectCount count;
    using C = VZoomRectCount::Change;
    EXPECT_EQ(count.Record(true), C::Shown);
    EXPECT_EQ(count.Record(true), C::None); // already visible
    EXPECT_TRUE(count.IsShown());
    EXPECT_EQ(count.Record(false), C::Hidden);
    EXPECT_EQ(count.Record(false), C::Underflow);
    EXPECT_FALSE(count.IsShown());
    EXPECT_EQ(count.Record(true), C::Shown);
}

} // namespace
