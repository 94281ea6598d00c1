#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a map draws the snail trail of a child.
enum class TrailType : int32_t { None = 0, Lines = 1, Dots = 2, LinesWithDot = 3 };

inline constexpr char16_t TrailTypeName[] = u"TrailType";
inline constexpr EnumNameValuePair TrailTypeNVPs[] = {
    {u"None", 0}, {u"Lines", 1}, {u"Dots", 2}, {u"LinesWithDot", 3}, {nullptr, 0}};

using TrailTypePDTraits = EnumPDTraits<TrailType, TrailTypeName, TrailTypeNVPs>;

} // namespace Drawing
