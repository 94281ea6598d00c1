#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The hatch drawn over a fill in its pattern colour, repeating every 8 DIPs. The names are the values written to files.
enum class FillPattern : uint8_t { Solid = 0, AscendingDiagonalStripes = 1, DescendingDiagonalStripes = 2, SmallCheckerboard = 3, LargeCheckerboard = 4, SmallWaves = 5 };

inline constexpr char16_t FillPatternName[] = u"FillPattern";
inline constexpr EnumNameValuePair FillPatternNVPs[] = {
    {u"Solid", 0},          {u"AscendingDiagonalStripes", 1}, {u"DescendingDiagonalStripes", 2},
    {u"SmallCheckerboard", 3}, {u"LargeCheckerboard", 4},     {u"SmallWaves", 5},
    {nullptr, 0}};
using FillPatternPDTraits = EnumPDTraits<FillPattern, FillPatternName, FillPatternNVPs>;

} // namespace Drawing
