#pragma once

namespace Drawing {

// A point in device-independent pixels of the caller's coordinates; point arrays are contiguous pairs.
struct PointF {
    float x = 0;
    float y = 0;

    friend bool operator==(const PointF&, const PointF&) = default;
};

} // namespace Drawing
