#pragma once

#include <cstdint>

namespace Drawing {

// Horizontal alignment of text lines. The names are the values written to files.
enum class HorzAlignment : uint8_t { Left = 0, Center = 1, Right = 2 };

} // namespace Drawing
