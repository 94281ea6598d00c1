#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The text-entry formats of keyboard input: plain text, geographic positions, dates and times. The date
// and time formats also choose how a float carrying a packed date or a number of seconds is shown.
enum class TextInputType : int32_t {
    Text = 0,
    LatitudeDMM = 1,
    LatitudeDMS = 2,
    LongitudeDMM = 3,
    LongitudeDMS = 4,
    DateDayMonthYear = 5, // "dd-mm-yyyy"
    DateMonthDayYear = 6, // "mm/dd/yyyy"
    DateYearMonthDay = 7, // "yyyy-mm-dd"
    Time = 8,             // "hh:mm:ss"
};

// Only the date and time rows; the grid offers them in this order.
inline constexpr char16_t DateTimeInputTypeName[] = u"Date/Time Format";
inline constexpr EnumNameValuePair DateTimeInputTypeNVPs[] = {
    {u"dd-mm-yyyy", 5}, {u"yyyy-mm-dd", 7}, {u"mm/dd/yyyy", 6}, {u"hh:mm:ss", 8}, {nullptr, 0}};

using DateTimeInputTypePDTraits = EnumPDTraits<TextInputType, DateTimeInputTypeName, DateTimeInputTypeNVPs>;

} // namespace Drawing
