#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a compare event relates its value to its comperand.
enum class Comparators : uint32_t { EqualsTo = 0, GreaterThan = 1, LessThan = 2 };

inline constexpr char16_t ComparatorTypeName[] = u"ComparatorType";
inline constexpr EnumNameValuePair ComparatorTypeNVPs[] = {
    {u"Equals To", 0}, {u"Greater Than", 1}, {u"Less Than", 2}, {nullptr, 0}};

using ComparatorsPDTraits = EnumPDTraits<Comparators, ComparatorTypeName, ComparatorTypeNVPs>;

} // namespace Drawing
