#pragma once

#include <cstdint>

// The Windows virtual-key codes that the editor and the play window test for by name, as the keyboard
// stand-in (VirtualKeys.h) hands them on. One list, so a code is never spelt as a bare number.
namespace Drawing::Windows::VirtualKeyCodes {

inline constexpr uint32_t VK_BACK = 8;
inline constexpr uint32_t VK_TAB = 9;
inline constexpr uint32_t VK_RETURN = 13;
inline constexpr uint32_t VK_SHIFT = 16;
inline constexpr uint32_t VK_CONTROL = 17;
inline constexpr uint32_t VK_MENU = 18; // Alt
inline constexpr uint32_t VK_ESCAPE = 27;
inline constexpr uint32_t VK_END = 35;
inline constexpr uint32_t VK_HOME = 36;
inline constexpr uint32_t VK_LEFT = 37;
inline constexpr uint32_t VK_UP = 38;
inline constexpr uint32_t VK_RIGHT = 39;
inline constexpr uint32_t VK_DOWN = 40;
inline constexpr uint32_t VK_INSERT = 45;
inline constexpr uint32_t VK_DELETE = 46;
// Letters are their capitals, 'A' to 'Z'; the function keys run from F1 to F24.
inline constexpr uint32_t VK_F1 = 112;
inline constexpr uint32_t VK_F24 = 135;

} // namespace Drawing::Windows::VirtualKeyCodes
