#pragma once

#include <cstdint>

namespace Drawing {

// How a line or outline is drawn. The names are the values written to files.
enum class LineStyle : uint8_t { Flat = 0, Sunken = 1, Raised = 2, Dashed = 3 };

} // namespace Drawing
