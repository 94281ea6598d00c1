#pragma once

#include <cstdint>

namespace Drawing {

// The window-side values of the renderer (invalidation, caret, conversions): edges rather than origin and
// size, in window DIPs (floats) or window pixels (integers).
struct RectF {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    // The left and top edges belong to the rectangle, the right and bottom ones do not.
    bool Contains(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }

    friend bool operator==(const RectF&, const RectF&) = default;
};

struct SizeF {
    float width = 0;
    float height = 0;

    friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct PixelPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

} // namespace Drawing
