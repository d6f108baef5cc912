// Points and rectangles of the drawing interface.

#include <gtest/gtest.h>

#include <sstream>

#include "platform/draw/ui_geometry.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::Size;

TEST(Rect, EdgesSizesAndCorners) {
    Rect r{-46, 0, 46, 99};
    EXPECT_EQ(r.Width(), 92);
    EXPECT_EQ(r.Height(), 99);
    EXPECT_EQ(r.GetSize(), (Size{92, 99}));
    EXPECT_EQ(r.TopLeft(), (Point{-46, 0}));
    EXPECT_EQ(r.BottomRight(), (Point{46, 99}));
    EXPECT_EQ(r.TopRight(), (Point{46, 0}));
    EXPECT_EQ(r.BottomLeft(), (Point{-46, 99}));
    EXPECT_EQ(r.Centre(), (Point{0, 49}));
    EXPECT_EQ(Rect::FromOrigin({3, 4}, {10, 20}), (Rect{3, 4, 13, 24}));
    EXPECT_EQ(Rect::FromCorners({10, 20}, {3, 4}), (Rect{3, 4, 10, 20}));
}

TEST(Rect, ContainsIncludesLeftAndTopOnly) {
    Rect hit{-45, 0, 48, 63};
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{-45, 0}, true}, {{47, 62}, true},   {{0, 30}, true},  {{48, 30}, false},
        {{0, 63}, false}, {{-46, 30}, false}, {{0, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hit.Contains(c.p), c.inside) << c.p;
    EXPECT_TRUE(hit.Contains(Rect{-45, 0, 48, 63}));
    EXPECT_FALSE(hit.Contains(Rect{-45, 0, 49, 63}));
}

TEST(Rect, MoveAndInflate) {
    Rect hit{-45, 0, 48, 63};
    EXPECT_EQ(hit.Moved(Point{100, 20}), (Rect{55, 20, 148, 83}));
    EXPECT_EQ(hit.Moved(-5, 5), (Rect{-50, 5, 43, 68}));
    EXPECT_EQ(hit.Inflated(3, 3), (Rect{-48, -3, 51, 66}));
    EXPECT_EQ(hit.Inflated(-1, -2), (Rect{-44, 2, 47, 61}));
    Rect r = hit;
    r.Offset(1, 1).Inflate(1, 0);
    EXPECT_EQ(r, (Rect{-45, 1, 50, 64}));
}

TEST(Rect, IntersectionUnionAndEmptiness) {
    struct Case {
        Rect a, b, intersection, unionOf;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, {0, 0, 20, 20}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}}, // touching edges share nothing
        {{0, 0, 10, 10}, {2, 2, 4, 4}, {2, 2, 4, 4}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {}, {0, 0, 10, 10}}, // an empty one adds nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Intersection(c.b), c.intersection) << c.a << c.b;
        EXPECT_EQ(c.b.Intersection(c.a), c.intersection) << c.a << c.b;
        EXPECT_EQ(c.a.Intersects(c.b), !c.intersection.IsEmpty()) << c.a << c.b;
        EXPECT_EQ(c.a.Union(c.b), c.unionOf) << c.a << c.b;
    }
    EXPECT_TRUE((Rect{5, 0, 5, 10}).IsEmpty());
    EXPECT_TRUE((Rect{10, 0, 5, 10}).IsEmpty());
    EXPECT_FALSE((Rect{10, 0, 5, 10}).Normalized().IsEmpty());
}

TEST(Geometry, WritesReadably) {
    std::ostringstream out;
    out << Point{1, -2} << ' ' << Size{3, 4} << ' ' << Rect{1, 2, 3, 4};
    EXPECT_EQ(out.str(), "(1, -2) (3 x 4) (1, 2, 3, 4)");
}

} // namespace
