#pragma once

#include <cstdint>

// The Windows virtual-key codes the tests press, as the platform layer hands them to the code under test.
namespace TestSupport::VirtualKeyCodes {

inline constexpr uint32_t VK_RETURN = 13;
inline constexpr uint32_t VK_SHIFT = 16;
inline constexpr uint32_t VK_MENU = 18;
inline constexpr uint32_t VK_ESCAPE = 27;
inline constexpr uint32_t VK_END = 35;
inline constexpr uint32_t VK_LEFT = 37;
inline constexpr uint32_t VK_UP = 38;
inline constexpr uint32_t VK_RIGHT = 39;
inline constexpr uint32_t VK_DOWN = 40;
inline constexpr uint32_t VK_INSERT = 45;
inline constexpr uint32_t VK_DELETE = 46;

} // namespace TestSupport::VirtualKeyCodes
