#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The shading laid over a fill. The names are the values written to files.
enum class LightingStyle : uint8_t { None = 0, Horizontal = 1, Vertical = 2, Radial = 3, LinearGradient = 4 };

inline constexpr char16_t LightingStyleName[] = u"LightingStyle";
inline constexpr EnumNameValuePair LightingStyleNVPs[] = {{u"None", 0},   {u"Horizontal", 1},     {u"Vertical", 2},
                                                          {u"Radial", 3}, {u"LinearGradient", 4}, {nullptr, 0}};

using LightingStylePDTraits = EnumPDTraits<LightingStyle, LightingStyleName, LightingStyleNVPs>;

} // namespace Drawing
