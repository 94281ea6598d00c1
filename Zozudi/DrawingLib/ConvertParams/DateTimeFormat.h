#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a date and time value is shown as text. Day and month are always two digits, whatever the names say.
enum class DateTimeFormat : int32_t {
    Time = 0,         // "hh:mm:ss"
    DayMonthYear = 1, // "d.mm.yyyy"
    MonthDayYear = 2, // "m/dd/yyyy"
    YearMonthDay = 3, // "yyyy-mm-dd"
};

inline constexpr char16_t DateTimeFormatName[] = u"DateTimeFormat";
inline constexpr EnumNameValuePair DateTimeFormatNVPs[] = {
    {u"hh:mm:ss", 0}, {u"d.mm.yyyy", 1}, {u"m/dd/yyyy", 2}, {u"yyyy-mm-dd", 3}, {nullptr, 0}};

using DateTimeFormatPDTraits = EnumPDTraits<DateTimeFormat, DateTimeFormatName, DateTimeFormatNVPs>;

} // namespace Drawing
