#include "platform/draw/ui_geometry.h"

#include <ostream>

namespace ui {

std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << '(' << p.x << ", " << p.y << ')';
}

std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << '(' << s.width << " x " << s.height << ')';
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

} // namespace ui
