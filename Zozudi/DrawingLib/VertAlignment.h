#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Vertical placement of a text in its box. The names are the values written to files.
enum class VertAlignment : uint8_t { Top = 0, Center = 1, Bottom = 2, Baseline = 3 };

inline constexpr char16_t VertAlignmentName[] = u"VertAlignment";
inline constexpr EnumNameValuePair VertAlignmentNVPs[] = {
    {u"Top", 0}, {u"Center", 1}, {u"Bottom", 2}, {u"Baseline", 3}, {nullptr, 0}};

using VertAlignmentPDTraits = EnumPDTraits<VertAlignment, VertAlignmentName, VertAlignmentNVPs>;

} // namespace Drawing
