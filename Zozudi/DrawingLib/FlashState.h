#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How an element flashes: what a channel's flash state binding writes into the element.
enum class FlashState : uint8_t { Off = 0, Flashing = 1, SteadyOn = 2 };

inline constexpr char16_t FlashStateName[] = u"FlashState";
inline constexpr EnumNameValuePair FlashStateNVPs[] = {
    {u"Off", 0}, {u"Flashing", 1}, {u"SteadyOn", 2}, {nullptr, 0}};

using FlashStatePDTraits = EnumPDTraits<FlashState, FlashStateName, FlashStateNVPs>;

} // namespace Drawing
