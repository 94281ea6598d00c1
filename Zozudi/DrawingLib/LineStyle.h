#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a line or outline is drawn. The names are the values written to files.
enum class LineStyle : uint8_t { Flat = 0, Sunken = 1, Raised = 2, Dashed = 3 };

inline constexpr char16_t LineStyleName[] = u"LineStyle";
inline constexpr EnumNameValuePair LineStyleNVPs[] = {
    {u"Flat", 0}, {u"Sunken", 1}, {u"Raised", 2}, {u"Dashed", 3}, {nullptr, 0}};
using LineStylePDTraits = EnumPDTraits<LineStyle, LineStyleName, LineStyleNVPs>;

} // namespace Drawing
