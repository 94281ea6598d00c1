#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The way a bar fills from its range's begin. The names are the values written to files.
enum class Direction : uint8_t { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

inline constexpr char16_t DirectionName[] = u"Direction";
inline constexpr EnumNameValuePair DirectionNVPs[] = {
    {u"LeftToRight", 0}, {u"RightToLeft", 1}, {u"TopToBottom", 2}, {u"BottomToTop", 3}, {nullptr, 0}};
using DirectionPDTraits = EnumPDTraits<Direction, DirectionName, DirectionNVPs>;

} // namespace Drawing
