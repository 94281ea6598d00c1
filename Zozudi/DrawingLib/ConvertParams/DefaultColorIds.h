#pragma once

#include "DrawingLib/Colors/ColorNames.h"

namespace Drawing::DefaultColorIds {

// The predefined colours converters start with; predefined ids are fixed, so defaults need no lookup.
inline constexpr ColorId AlarmRed = 4;
inline constexpr ColorId NoAlarmGreen = 16;
inline constexpr ColorId Yellow = 22;
inline constexpr ColorId Gray = 25;

} // namespace Drawing::DefaultColorIds
