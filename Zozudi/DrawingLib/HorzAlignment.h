#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Horizontal alignment of text lines. The names are the values written to files.
enum class HorzAlignment : uint8_t { Left = 0, Center = 1, Right = 2 };

inline constexpr char16_t HorzAlignmentName[] = u"HorzAlignment";
inline constexpr EnumNameValuePair HorzAlignmentNVPs[] = {
    {u"Left", 0}, {u"Center", 1}, {u"Right", 2}, {nullptr, 0}};

using HorzAlignmentPDTraits = EnumPDTraits<HorzAlignment, HorzAlignmentName, HorzAlignmentNVPs>;

} // namespace Drawing
