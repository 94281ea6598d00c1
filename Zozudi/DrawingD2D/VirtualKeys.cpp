/*
 * Translates key codes both ways between Qt and Windows, and packs Qt's modifiers into message
 * flags. Letters and F1 to F24 are computed from their offset in the range; other keys go through
 * one constant table, scanned from the top in either direction. Qt marks a keypad key with a
 * modifier where Windows gives it a code of its own, so each row carries both codes. No state is
 * kept between calls.
 */
#include "DrawingD2D/VirtualKeys.h"

#include <QGuiApplication>

#include "DrawingD2D/VirtualKeyCodes.h"

namespace Drawing::Windows {

using namespace VirtualKeyCodes;

namespace {

// Several rows may share a virtual key, and the way back from Windows takes the first that
// matches, so the order of rows matters: 48 must meet Key_0 before Key_ParenRight, and 13 meets
// Key_Return before Key_Enter.
struct KeyRow {
    int qtKey;
    uint32_t virtualKey;
    uint32_t keypadKey; // with the keypad modifier; 0: the same as virtualKey
};

// The one table. Shifted symbols of a US layout name the key they are typed on, as the virtual key does.
constexpr KeyRow KeyTable[] = {
    {Qt::Key_Backspace, 8, 0},
    {Qt::Key_Tab, 9, 0},
    {Qt::Key_Backtab, 9, 0},
    {Qt::Key_Clear, 12, 12},
    // Enter and the keypad's Enter are the same key to Windows.
    {Qt::Key_Return, 13, 0},
    {Qt::Key_Enter, 13, 13},
    {Qt::Key_Shift, 16, 0},
    {Qt::Key_Control, 17, 0},
    {Qt::Key_Alt, 18, 0},
    {Qt::Key_Pause, 19, 0},
    {Qt::Key_CapsLock, 20, 0},
    {Qt::Key_Escape, 27, 0},
    {Qt::Key_Space, 32, 0},
    {Qt::Key_PageUp, 33, 0},
    {Qt::Key_PageDown, 34, 0},
    {Qt::Key_End, 35, 0},
    {Qt::Key_Home, 36, 0},
    {Qt::Key_Left, 37, 0},
    {Qt::Key_Up, 38, 0},
    {Qt::Key_Right, 39, 0},
    {Qt::Key_Down, 40, 0},
    {Qt::Key_Print, 44, 0},
    {Qt::Key_Insert, 45, 0},
    {Qt::Key_Delete, 46, 0},
    {Qt::Key_0, 48, 96},
    {Qt::Key_1, 49, 97},
    {Qt::Key_2, 50, 98},
    {Qt::Key_3, 51, 99},
    {Qt::Key_4, 52, 100},
    {Qt::Key_5, 53, 101},
    {Qt::Key_6, 54, 102},
    {Qt::Key_7, 55, 103},
    {Qt::Key_8, 56, 104},
    {Qt::Key_9, 57, 105},
    {Qt::Key_ParenRight, 48, 0},
    {Qt::Key_Exclam, 49, 0},
    {Qt::Key_At, 50, 0},
    {Qt::Key_NumberSign, 51, 0},
    {Qt::Key_Dollar, 52, 0},
    {Qt::Key_Percent, 53, 0},
    {Qt::Key_AsciiCircum, 54, 0},
    {Qt::Key_Ampersand, 55, 0},
    {Qt::Key_Asterisk, 56, 106},
    {Qt::Key_ParenLeft, 57, 0},
    {Qt::Key_Meta, 91, 0},
    {Qt::Key_Menu, 93, 0},
    {Qt::Key_Plus, 187, 107},
    {Qt::Key_Minus, 189, 109},
    {Qt::Key_Period, 190, 110},
    {Qt::Key_Slash, 191, 111},
    {Qt::Key_NumLock, 144, 0},
    {Qt::Key_ScrollLock, 145, 0},
    {Qt::Key_Semicolon, 186, 0},
    {Qt::Key_Colon, 186, 0},
    {Qt::Key_Equal, 187, 0},
    {Qt::Key_Comma, 188, 108},
    {Qt::Key_Less, 188, 0},
    {Qt::Key_Underscore, 189, 0},
    {Qt::Key_Greater, 190, 0},
    {Qt::Key_Question, 191, 0},
    {Qt::Key_QuoteLeft, 192, 0},
    {Qt::Key_AsciiTilde, 192, 0},
    {Qt::Key_BracketLeft, 219, 0},
    {Qt::Key_BraceLeft, 219, 0},
    {Qt::Key_Backslash, 220, 0},
    {Qt::Key_Bar, 220, 0},
    {Qt::Key_BracketRight, 221, 0},
    {Qt::Key_BraceRight, 221, 0},
    {Qt::Key_Apostrophe, 222, 0},
    {Qt::Key_QuoteDbl, 222, 0},
};

} // namespace

uint32_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Letters and function keys run in the same order in both codes.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<uint32_t>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<uint32_t>(VK_F1 + (key - Qt::Key_F1));
    // The modifier alone does not change the code: Key_5 gives 53, or 101 from the keypad, while
    // Key_Left gives 37 either way because its keypad column is 0.
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    for (const KeyRow& row : KeyTable) {
        if (row.qtKey == key)
            return keypad && row.keypadKey != 0 ? row.keypadKey : row.virtualKey;
    }
    return 0;
}

int QtKeyFromVirtualKey(uint32_t virtualKey, Qt::KeyboardModifiers& modifiers, char16_t& text)
{
    // Both outputs are reset before the first return, so a caller's old values never survive, and
    // keys that type nothing leave the text at 0.
    modifiers = Qt::NoModifier;
    text = 0;
    // 'C' is 67, two past 'A', which gives Qt::Key_C and the text 'c'.
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        text = char16_t(u'a' + (virtualKey - 'A'));
        return Qt::Key_A + int(virtualKey - 'A');
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return Qt::Key_F1 + int(virtualKey - VK_F1);
    for (const KeyRow& row : KeyTable) {
        if (row.virtualKey != virtualKey && row.keypadKey != virtualKey)
            continue;
        // A match through the keypad column alone needs the modifier to tell the keys apart: 97
        // finds the row of Key_1, whose main code is 49, so the result is Key_1 with the keypad
        // modifier and the text '1'.
        if (row.virtualKey != virtualKey)
            modifiers = Qt::KeypadModifier;
        // Below Delete, Qt's codes of printable keys are their characters.
        if (row.qtKey >= 0x20 && row.qtKey < 0x7F)
            text = char16_t(row.qtKey);
        return row.qtKey;
    }
    return Qt::Key_unknown;
}

// The flags add up as bits, so Shift with Ctrl gives 4 | 8 = 12. Other modifiers, such as Meta and
// the keypad's, are dropped.
uint32_t ModifierKeyFlags(Qt::KeyboardModifiers modifiers)
{
    uint32_t flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        flags |= ShiftKeyFlag;
    if (modifiers.testFlag(Qt::ControlModifier))
        flags |= ControlKeyFlag;
    if (modifiers.testFlag(Qt::AltModifier))
        flags |= AltKeyFlag;
    return flags;
}

uint32_t GetModifierKeyFlags()
{
    // Asks the window system for the state at this moment; keyboardModifiers() would give the
    // state as of the last event Qt handled.
    return ModifierKeyFlags(QGuiApplication::queryKeyboardModifiers());
}

} // namespace Drawing::Windows
