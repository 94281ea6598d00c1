#pragma once

#include <cstdint>

// The mouse buttons that a press and a release name, and the key flags of a move while a button is held, as
// the Windows mouse messages give them to the play window and the editor's view states.
namespace Drawing::Windows {

inline constexpr uint32_t LeftMouseButton = 1;
inline constexpr uint32_t RightMouseButton = 2;
inline constexpr uint32_t LeftButtonHeldFlag = 1;
inline constexpr uint32_t RightButtonHeldFlag = 2;
inline constexpr uint32_t MiddleButtonHeldFlag = 0x10;

} // namespace Drawing::Windows
