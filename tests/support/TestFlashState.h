#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace TestSupport {

// An enum property's value type for descriptor tests, stored in one byte like the elements' FlashState.
enum class TestFlashState : uint8_t { Off = 0, Flashing = 1, SteadyOn = 2 };
inline constexpr char16_t testFlashStateTypeName[] = u"FlashState";
inline constexpr Drawing::EnumNameValuePair testFlashStateNVPs[] = {
    {u"Off", 0}, {u"Flashing", 1}, {u"SteadyOn", 2}, {nullptr, 0}};
using TestFlashStatePDTraits = Drawing::EnumPDTraits<TestFlashState, testFlashStateTypeName, testFlashStateNVPs>;

} // namespace TestSupport
