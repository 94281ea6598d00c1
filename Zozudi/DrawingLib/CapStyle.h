#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The end of a line or open polyline. The names are the values written to files.
enum class CapStyle : uint8_t { Flat = 0, Round = 1, Arrow = 2, FilledArrow = 3 };

inline constexpr char16_t CapStyleName[] = u"CapStyle";
inline constexpr EnumNameValuePair CapStyleNVPs[] = {
    {u"Flat", 0}, {u"Round", 1}, {u"Arrow", 2}, {u"FilledArrow", 3}, {nullptr, 0}};
using CapStylePDTraits = EnumPDTraits<CapStyle, CapStyleName, CapStyleNVPs>;

} // namespace Drawing
