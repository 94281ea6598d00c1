#pragma once

#include <cstdint>

namespace Drawing {

// The shading laid over a fill. The names are the values written to files.
enum class LightingStyle : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial = 3, LinearGradient = 4 };

} // namespace Drawing
