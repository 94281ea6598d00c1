#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// Which alarm limits a channel has; what a channel's limit-type binding writes into an element. The names
// are the values written to files.
enum class LimitType : uint8_t {
    None = 0,
    VeryLowAndLow = 1,
    LowAndHigh = 2,
    HighAndVeryHigh = 3,
    OnlyLow = 4,
    OnlyHigh = 5
};

inline constexpr char16_t LimitTypeName[] = u"LimitType";
inline constexpr EnumNameValuePair LimitTypeNVPs[] = {
    {u"None", 0},    {u"VeryLowAndLow", 1}, {u"LowAndHigh", 2}, {u"HighAndVeryHigh", 3},
    {u"OnlyLow", 4}, {u"OnlyHigh", 5},      {nullptr, 0}};
using LimitTypePDTraits = EnumPDTraits<LimitType, LimitTypeName, LimitTypeNVPs>;

} // namespace Drawing
