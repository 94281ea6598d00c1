#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// How a count of seconds is shown as text.
enum class ConversionFormat : int32_t {
    Generic = 0,
    Minutes = 1,             // "mm", rounded to the nearest minute
    MinutesSeconds = 2,      // "mm:ss"
    Hours = 3,               // "hh"
    HoursMinutes = 4,        // "hh:mm"
    HoursMinutesSeconds = 5, // "hh:mm:ss"
};

inline constexpr char16_t ConversionFormatName[] = u"ConversionFormat";
// The order the property grid offers, not value order.
inline constexpr EnumNameValuePair ConversionFormatNVPs[] = {
    {u"Generic", 0}, {u"mm:ss", 2}, {u"mm", 1}, {u"hh:mm:ss", 5}, {u"hh:mm", 4}, {u"hh", 3}, {nullptr, 0}};

using ConversionFormatPDTraits = EnumPDTraits<ConversionFormat, ConversionFormatName, ConversionFormatNVPs>;

} // namespace Drawing
