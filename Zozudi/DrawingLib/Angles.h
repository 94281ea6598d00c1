#pragma once

#include <numbers>

namespace Drawing {

// Degrees to radians and back in float, as the elements' angles are kept.
inline constexpr float RadiansPerDegree = std::numbers::pi_v<float> / 180;
inline constexpr float DegreesPerRadian = 180 / std::numbers::pi_v<float>;

} // namespace Drawing
