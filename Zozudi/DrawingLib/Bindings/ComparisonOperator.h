#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a value compare binding compares its two values.
enum ENUM_COMPARISON_OPERATOR : int32_t { ComparisonEqual = 0, ComparisonLess = 1, ComparisonGreater = 2 };

inline constexpr char16_t ComparisonOperatorName[] = u"ComparisonOperator";
inline constexpr EnumNameValuePair ComparisonOperatorNVPs[] = {{u"=", 0}, {u"<", 1}, {u">", 2}, {nullptr, 0}};

using ComparisonOperatorPDTraits = EnumPDTraits<ENUM_COMPARISON_OPERATOR, ComparisonOperatorName, ComparisonOperatorNVPs>;

} // namespace Drawing
