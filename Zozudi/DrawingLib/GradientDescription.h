#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/PointF.h"

namespace Drawing {

// One colour stop of a linear gradient: 0xAARRGGBB at a position, nominally 0 to 1.
struct GradientStop {
    uint32_t color = 0;
    float position = 0;

    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

// A linear gradient as plain data: stops in the order given and the two end points in the caller's
// coordinates. Outside the end points the end colours extend; colours blend in sRGB.
struct GradientDescription {
    std::vector<GradientStop> stops;
    PointF start;
    PointF end;

    friend bool operator==(const GradientDescription&, const GradientDescription&) = default;
};

} // namespace Drawing
