#pragma once

#include "DrawingLib/PointF.h"

namespace Drawing {

// The rectangle of every drawing operation: origin and size, in the caller's coordinates.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    // The smallest rectangle holding both; a rectangle with a width or height of exactly 0 counts as empty
    // and gives way to the other.
    void UnionWith(const Rect& other)
    {
        if (other.width == 0 || other.height == 0)
            return;
        if (width == 0 || height == 0) {
            *this = other;
            return;
        }
        const float right = x + width > other.x + other.width ? x + width : other.x + other.width;
        const float bottom = y + height > other.y + other.height ? y + height : other.y + other.height;
        x = x < other.x ? x : other.x;
        y = y < other.y ? y : other.y;
        width = right - x;
        height = bottom - y;
    }
    Rect Union(const Rect& other) const
    {
        Rect result = *this;
        result.UnionWith(other);
        return result;
    }

    // Whether a point lies inside: the left and top edges belong to the rectangle, the right and bottom ones do
    // not, so that rectangles side by side share no point.
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool Contains(PointF p) const { return Contains(p.x, p.y); }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace Drawing
