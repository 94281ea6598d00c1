#pragma once

#include <cstdint>

#include "Dialogs/DialogService.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing::Windows {

// Task-dialog icon ids, as callers name the icon of a hideable message.
inline constexpr uint16_t TD_WARNING_ICON = 0xFFFF;
inline constexpr uint16_t TD_ERROR_ICON = 0xFFFE;
inline constexpr uint16_t TD_INFORMATION_ICON = 0xFFFD;
inline constexpr uint16_t TD_SHIELD_ICON = 0xFFFC;

// A message with a "Show this message next time." box. Unticking it and closing with OK stores the DWORD 0
// under the value name in "<registry root>\HiddenMessages" of the current user, and the message is not shown
// again; an absent value, any other value or one of another size lets it show. GUI thread only; modal.
void ShowHideableMessage(Platform::WindowHandle owner, const StringBuffer& mainInstruction, const StringBuffer& content,
                         const StringBuffer& valueName, uint16_t icon, const StringBuffer& registryRoot);

} // namespace Drawing::Windows
