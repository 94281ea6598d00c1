#pragma once

namespace Drawing {

// A point or vector of 32-bit floats; y grows downwards.
struct PointF {
    float x = 0;
    float y = 0;
};

} // namespace Drawing
