#pragma once

#include <cstdint>

namespace Drawing {

// The end of a line or open polyline. The names are the values written to files.
enum class CapStyle : uint8_t { Flat = 0, Round = 1, Arrow = 2, FilledArrow = 3 };

} // namespace Drawing
