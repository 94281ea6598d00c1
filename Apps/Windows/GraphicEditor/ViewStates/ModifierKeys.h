#pragma once

#include <cstdint>

#include "DrawingD2D/VirtualKeyCodes.h"

// The flag a modifier key sets, or null for any other key.
inline bool* ModifierFlag(uint32_t virtualKey, bool& alt, bool& control)
{
    using namespace Drawing::Windows::VirtualKeyCodes;
    return virtualKey == VK_MENU ? &alt : virtualKey == VK_CONTROL ? &control : nullptr;
}

// For states that follow the pointer with two modifiers: Alt for fine placement (no grid) and Control for a
// constraint of the state's own. A press refreshes only when it changes the flag (keys repeat while held), a
// release always. Returns false for any other key.
template <typename Refresh>
bool PressModifier(uint32_t virtualKey, bool& alt, bool& control, Refresh refresh)
{
    bool* flag = ModifierFlag(virtualKey, alt, control);
    if (flag == nullptr)
        return false;
    if (!*flag) {
        *flag = true;
        refresh();
    }
    return true;
}

template <typename Refresh>
bool ReleaseModifier(uint32_t virtualKey, bool& alt, bool& control, Refresh refresh)
{
    bool* flag = ModifierFlag(virtualKey, alt, control);
    if (flag == nullptr)
        return false;
    *flag = false;
    refresh();
    return true;
}
