#pragma once
// Points, sizes and rectangles of the drawing interface: small plain structs of
// signed 32-bit values, free of any toolkit header, so that code which computes
// a diagram's layout can use them without seeing the toolkit.
//
//     ui::Rect box{-46, 0, 46, 99};
//     ui::Rect hit = box.Moved(position.x, position.y);
//     if (hit.Contains(click)) ...

#include <cstdint>
#include <iosfwd>

namespace ui {

/// A point (x grows to the right, y downward).
struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point& operator+=(const Point& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Point& operator-=(const Point& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

/// A width and height (also the extents of a mapping, which may be negative).
struct Size {
    int32_t width = 0;
    int32_t height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

/// A rectangle given by its edges. As everywhere in the drawing interface the
/// left and top edges belong to it, the right and bottom edges do not.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend constexpr bool operator==(const Rect&, const Rect&) = default;

    /// The rectangle with the corners a and b, in either order.
    static constexpr Rect FromCorners(Point a, Point b) {
        return Rect{a.x, a.y, b.x, b.y}.Normalized();
    }
    /// The rectangle at `origin` of the given size.
    static constexpr Rect FromOrigin(Point origin, Size size) {
        return {origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    }

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr Size GetSize() const { return {Width(), Height()}; }
    constexpr Point TopLeft() const { return {left, top}; }
    constexpr Point TopRight() const { return {right, top}; }
    constexpr Point BottomLeft() const { return {left, bottom}; }
    constexpr Point BottomRight() const { return {right, bottom}; }
    /// The centre (halves truncated toward zero).
    constexpr Point Centre() const { return {left + Width() / 2, top + Height() / 2}; }

    /// True when it covers no point (no width or no height, or turned over).
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }

    /// The same rectangle with left <= right and top <= bottom.
    constexpr Rect Normalized() const {
        Rect r = *this;
        if (r.left > r.right) {
            int32_t t = r.left;
            r.left = r.right;
            r.right = t;
        }
        if (r.top > r.bottom) {
            int32_t t = r.top;
            r.top = r.bottom;
            r.bottom = t;
        }
        return r;
    }

    /// Moves the rectangle by (dx, dy).
    constexpr Rect& Offset(int32_t dx, int32_t dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    /// A copy moved by (dx, dy).
    constexpr Rect Moved(int32_t dx, int32_t dy) const { return Rect(*this).Offset(dx, dy); }
    /// A copy moved by the point's coordinates (a relative rectangle made absolute).
    constexpr Rect Moved(Point by) const { return Moved(by.x, by.y); }

    /// Grows the rectangle by dx on the left and right and dy on top and bottom
    /// (negative values shrink it).
    constexpr Rect& Inflate(int32_t dx, int32_t dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
        return *this;
    }
    /// A copy grown by (dx, dy) on every side.
    constexpr Rect Inflated(int32_t dx, int32_t dy) const { return Rect(*this).Inflate(dx, dy); }

    /// True when p lies inside (left and top inclusive, right and bottom exclusive).
    constexpr bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    /// True when r lies wholly inside (an empty r counts when its corners do).
    constexpr bool Contains(const Rect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    /// True when the two rectangles share at least one point.
    constexpr bool Intersects(const Rect& r) const { return !Intersection(r).IsEmpty(); }
    /// The common part; an empty rectangle {0, 0, 0, 0} when there is none.
    constexpr Rect Intersection(const Rect& r) const {
        Rect c{left > r.left ? left : r.left, top > r.top ? top : r.top,
               right < r.right ? right : r.right, bottom < r.bottom ? bottom : r.bottom};
        return c.IsEmpty() ? Rect{} : c;
    }
    /// The smallest rectangle holding both; an empty one adds nothing.
    constexpr Rect Union(const Rect& r) const {
        if (r.IsEmpty())
            return *this;
        if (IsEmpty())
            return r;
        return {left < r.left ? left : r.left, top < r.top ? top : r.top,
                right > r.right ? right : r.right, bottom > r.bottom ? bottom : r.bottom};
    }
};

/// Written as "(x, y)", "(w x h)" and "(left, top, right, bottom)" (test messages).
std::ostream& operator<<(std::ostream& out, const Point& p);
std::ostream& operator<<(std::ostream& out, const Size& s);
std::ostream& operator<<(std::ostream& out, const Rect& r);

} // namespace ui
