#pragma once

#include <cstdint>

namespace Drawing {

// The hatch drawn over a fill in its pattern colour, repeating every 8 DIPs. The names are the values written to files.
enum class FillPattern : uint8_t { Solid = 0, AscendingDiagonalStripes = 1, DescendingDiagonalStripes = 2, SmallCheckerboard = 3, LargeCheckerboard = 4, SmallWaves = 5 };

} // namespace Drawing
