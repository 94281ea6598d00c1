#pragma once

#include <cstdint>

namespace Drawing {

// The flags of a gesture message (GestureArgs::flags) as the Windows gesture messages carry them: the first
// message of a gesture, one carried on by inertia after the fingers left, and its last. A message between
// them carries none.
inline constexpr uint32_t GestureBeginFlag = 1;
inline constexpr uint32_t GestureInertiaFlag = 2;
inline constexpr uint32_t GestureEndFlag = 4;

} // namespace Drawing
