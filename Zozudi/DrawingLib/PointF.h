#pragma once

namespace Drawing {

// A point or vector of 32-bit floats in device-independent pixels; y grows downwards. Point arrays are
// contiguous pairs.
struct PointF {
    float x = 0;
    float y = 0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

} // namespace Drawing
