#pragma once

#include <cstdint>

#include <Qt>

namespace Drawing::Windows {

// Stands in for the Windows keyboard messages: Qt keys become the Windows virtual-key codes that drawings
// store and the play window hands on, and Qt's modifiers the flags of the mouse and key messages.

// Modifier flags: Shift 4, Ctrl 8, Alt 0x20.
inline constexpr uint32_t ShiftKeyFlag = 4;
inline constexpr uint32_t ControlKeyFlag = 8;
inline constexpr uint32_t AltKeyFlag = 0x20;

// The virtual-key code of a Qt key; keypad keys through the keypad modifier. 0 for a key without one.
uint32_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);

// The Qt key of a virtual-key code with the modifiers it needs (the keypad's), and the text the key types
// without Shift; Qt::Key_unknown for a code without one.
int QtKeyFromVirtualKey(uint32_t virtualKey, Qt::KeyboardModifiers& modifiers, char16_t& text);

// The flags of the modifiers given.
uint32_t ModifierKeyFlags(Qt::KeyboardModifiers modifiers);

// The flags of the modifiers held now.
uint32_t GetModifierKeyFlags();

} // namespace Drawing::Windows
