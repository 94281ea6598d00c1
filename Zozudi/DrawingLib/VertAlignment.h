#pragma once

#include <cstdint>

namespace Drawing {

// Vertical placement of a text in its box. The names are the values written to files.
enum class VertAlignment : uint8_t { Top = 0, Center = 1, Bottom = 2, Baseline = 3 };

} // namespace Drawing
