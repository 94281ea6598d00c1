#pragma once

#include <cstdint>

namespace Drawing {

// Which sides of an element carry its drop shadow. The names are the values written to files.
enum class ShadowStyle : uint8_t { RightShadow = 0, LeftShadow = 1, SurroundingShadow = 2 };

} // namespace Drawing
