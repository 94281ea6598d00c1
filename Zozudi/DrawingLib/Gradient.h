#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "DrawingLib/GradientDescription.h"
#include "DrawingLib/PointF.h"

namespace Drawing {

// The colour stops of a gradient, each {position, red, green, blue, alpha} as 0 to 1 floats, in the order
// they were added whatever their positions.
class GradientStops {
public:
    using Stop = std::array<float, 5>;

    void AddStop(uint32_t argb, float position);
    const std::vector<Stop>& GetStops() const noexcept { return _stops; }

private:
    std::vector<Stop> _stops;
};

// A linear colour gradient across a rectangle in one of four directions (0 left to right, 1 top to bottom,
// 2 right to left, 3 bottom to top), made for one fill. The renderer turns its description into a brush.
class Gradient {
public:
    explicit Gradient(int32_t direction = 0) : _direction(direction) {}

    int32_t GetDirection() const noexcept { return _direction; }
    // Start and end points for the rectangle; other directions run as direction 0.
    std::pair<PointF, PointF> GetEndPoints(float x, float y, float w, float h) const;
    void FlipDirection();
    void AddStop(uint32_t argb, float position) { _stops.AddStop(argb, position); }
    const GradientStops& GetStops() const noexcept { return _stops; }

    // The fill for the rectangle, as the renderer takes it.
    GradientDescription CreateBrush(float x, float y, float w, float h) const;

private:
    int32_t _direction;
    GradientStops _stops;
};

} // namespace Drawing
