#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Which sides of an element carry its drop shadow. The names are the values written to files.
enum class ShadowStyle : uint8_t { RightShadow = 0, LeftShadow = 1, SurroundingShadow = 2 };

inline constexpr char16_t ShadowStyleName[] = u"ShadowStyle";
inline constexpr EnumNameValuePair ShadowStyleNVPs[] = {
    {u"RightShadow", 0}, {u"LeftShadow", 1}, {u"SurroundingShadow", 2}, {nullptr, 0}};

using ShadowStylePDTraits = EnumPDTraits<ShadowStyle, ShadowStyleName, ShadowStyleNVPs>;

} // namespace Drawing
