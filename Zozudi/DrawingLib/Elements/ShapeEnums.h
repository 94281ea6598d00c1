#pragma once

#include <cstdint>

#include "DrawingLib/CapStyle.h"
#include "DrawingLib/FillPattern.h"
#include "DrawingLib/LightingStyle.h"
#include "DrawingLib/LineStyle.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Where a border lies relative to the geometric outline of a rectangle or an ellipse.
enum class LinePosition : uint8_t { Inside = 0, Centered = 1, Outside = 2 };

// How an arc's fill, and its outline when closed, is completed: two radii or one straight line.
enum class ArcCloseStyle : uint8_t { Pie = 0, Chord = 1 };

inline constexpr char16_t LinePositionName[] = u"LinePosition";
inline constexpr EnumNameValuePair LinePositionNVPs[] = {
    {u"Inside", 0}, {u"Centered", 1}, {u"Outside", 2}, {nullptr, 0}};
using LinePositionPDTraits = EnumPDTraits<LinePosition, LinePositionName, LinePositionNVPs>;

inline constexpr char16_t ArcCloseStyleName[] = u"ArcCloseStyle";
inline constexpr EnumNameValuePair ArcCloseStyleNVPs[] = {{u"Pie", 0}, {u"Chord", 1}, {nullptr, 0}};
using ArcCloseStylePDTraits = EnumPDTraits<ArcCloseStyle, ArcCloseStyleName, ArcCloseStyleNVPs>;

} // namespace Drawing
