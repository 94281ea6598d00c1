/*
 * Shows a float that carries an integer as a date or as a time. Convert checks the format first,
 * then turns away non-finite input, and only then rounds the value and splits it into fields. The
 * format decides whether the integer is read as a packed date or as seconds; it is a property,
 * changed through its descriptor.
 */
#include "DrawingLib/ConvertParams/FloatToDateTimeStringConvertParams.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/FloatToInteger.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"ConvertParams\\FloatToDateTimeStringConvertParams");

struct FloatToDateTimeStringConvertParamsDescriptors {
    using C = FloatToDateTimeStringConvertParams;
    static inline StaticValuePropertyDescriptor<DateTimeInputTypePDTraits> dateTimeFormatPD{
        u"DateTimeFormat", u"Select the required date format", nullptr, true, true, TextInputType::DateDayMonthYear,
        Members<&C::GetDateTimeFormat, &C::SetDateTimeFormat>{}};
    static inline PropertyDescriptor* const table[] = {&dateTimeFormatPD};
};

using D = FloatToDateTimeStringConvertParamsDescriptors;

const Type FloatToDateTimeStringConvertParams::StaticType(
    u"FloatToDateTimeStringConvertParams", u"FloatToDateTimeStringConvertParams", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new FloatToDateTimeStringConvertParams()); }, D::table,
    std::size(D::table));

// The fields are printed as they are: no calendar check, hours not limited to 23.
StringBuffer FloatToDateTimeStringConvertParams::Convert(const float& value) const
{
    StringBuffer text;
    // Relies on the three date formats and Time being consecutive, 5 to 8. A text or position
    // format asserts and yields the default-constructed buffer, even for NaN.
    if (_dateTimeFormat < TextInputType::DateDayMonthYear || _dateTimeFormat > TextInputType::Time) {
        DRAWING_ASSERT(false, u"Not implemented.");
        return text;
    }
    // A channel without a value (NaN) or an infinity carries no date.
    if (!std::isfinite(value))
        return StringBuffer(NaNText);
    // Rounded to a 64-bit integer of which only the low 32 bits count.
    const auto n = static_cast<uint32_t>(FloatToInteger<int64_t>(value));
    // 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, so the text is "01:02:05".
    if (_dateTimeFormat == TextInputType::Time) {
        text.Format(u"%02d:%02d:%02d", static_cast<int32_t>(n / 3600u), static_cast<int32_t>(n / 60u % 60u),
                    static_cast<int32_t>(n % 60u));
        return text;
    }
    // 1036495 is 2024 * 512 + 6 * 32 + 15, so it splits into day 15, month 6 and year 2024. A
    // float holds whole numbers exactly up to 2^24, which covers such values.
    const auto day = static_cast<int32_t>(n & 31u);
    const auto month = static_cast<int32_t>((n >> 5) & 15u);
    const auto year = static_cast<int32_t>(n >> 9);
    switch (_dateTimeFormat) {
    case TextInputType::DateMonthDayYear:
        text.Format(u"%02d/%02d/%04d", month, day, year);
        break;
    case TextInputType::DateYearMonthDay:
        text.Format(u"%04d-%02d-%02d", year, month, day);
        break;
    // DateDayMonthYear lands here, since the range check and the Time branch have taken out the
    // other formats.
    default:
        text.Format(u"%02d-%02d-%04d", day, month, year);
        break;
    }
    return text;
}

void FloatToDateTimeStringConvertParams::ConvertBack(const StringBuffer&, float& source) const
{
    // The text is not parsed: a read through ReadFromTarget replaces the caller's value with 0.
    source = 0.0f;
}

void FloatToDateTimeStringConvertParams::SetDateTimeFormat(TextInputType format)
{
    D::dateTimeFormatPD.SetIfChanged(this, _dateTimeFormat, format);
}

} // namespace Drawing
