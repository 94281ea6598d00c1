/*
 * Shows a date and time value as text in one of four fixed layouts. Convert checks the format, has
 * the application split the value into local calendar fields, and then prints the fields the
 * format asks for. The format is a property, set through its descriptor. The way back carries no
 * information.
 */
#include "DrawingLib/ConvertParams/DateTimeToStringConvertParams.h"

#include <iterator>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"ConvertParams\\DateTimeToStringConvertParams");

struct DateTimeToStringConvertParamsDescriptors {
    using C = DateTimeToStringConvertParams;
    static inline StaticValuePropertyDescriptor<DateTimeFormatPDTraits> formatPD{
        u"Format", nullptr, nullptr, true, true, DateTimeFormat::Time, {&C::_format}};
    static inline PropertyDescriptor* const table[] = {&formatPD};
};

using D = DateTimeToStringConvertParamsDescriptors;

const Type DateTimeToStringConvertParams::StaticType(
    u"DateTimeToStringConvertParams", u"DateTimeToStringConvertParams", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new DateTimeToStringConvertParams()); }, D::table,
    std::size(D::table));

StringBuffer DateTimeToStringConvertParams::Convert(const int64_t& value) const
{
    StringBuffer text;
    // An enum variable can hold a number without a name, so the range is checked first. Such a
    // format gives an empty text, and the switch below needs no default case.
    if (_format < DateTimeFormat::Time || _format > DateTimeFormat::YearMonthDay) {
        DRAWING_ASSERT(false, u"Not implemented.");
        return text;
    }
    // A time the platform cannot convert has no date to show.
    LocalTime local{};
    IDrawingApplication* application = GetDrawingApplication();
    // Without an application there is no local time either, so both cases show the same
    // placeholder as a NaN number does.
    if (application == nullptr || !application->GetLocalTime(value, local))
        return StringBuffer(NaNText);
    switch (_format) {
    case DateTimeFormat::Time:
        // Hour 9, minute 5, second 3 gives "09:05:03".
        text.Format(u"%02d:%02d:%02d", local.hour, local.minute, local.second);
        break;
    case DateTimeFormat::DayMonthYear:
        // Day and month are padded to two digits and the year is printed as it is: day 7, month 3,
        // year 2024 gives "07.03.2024".
        text.Format(u"%02d.%02d.%d", local.day, local.month, local.year);
        break;
    case DateTimeFormat::MonthDayYear:
        text.Format(u"%02d/%02d/%d", local.month, local.day, local.year);
        break;
    case DateTimeFormat::YearMonthDay:
        text.Format(u"%d-%02d-%02d", local.year, local.month, local.day);
        break;
    }
    return text;
}

void DateTimeToStringConvertParams::ConvertBack(const StringBuffer&, int64_t& source) const
{
    // The text is ignored, but the output is still set, so the caller gets a defined value.
    source = 0;
}

void DateTimeToStringConvertParams::SetFormat(DateTimeFormat format)
{
    D::formatPD.SetValue(this, format);
}

} // namespace Drawing
