#include "DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"

#include <cstdint>
#include <string>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/TextBox.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetDateTimeTEABase");

namespace {

using A = SetDateTimeTEABase;

struct Descriptors {
    static inline StaticValuePropertyDescriptor<DateTimeInputTypePDTraits> dateTimeFormatPD{
        u"DateTimeFormat", u"Select the required date format", nullptr, true, true, TextInputType::DateDayMonthYear,
        Members<&A::GetDateTimeFormat, &A::SetDateTimeFormat>{}};
    static inline PropertyDescriptor* const table[] = {&dateTimeFormatPD};
};

using D = Descriptors;

[[noreturn]] void ThrowInvalidFormat()
{
    throw Exception(u"Invalid Format");
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Reads the fields of a text one after the other.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : _rest(text) {}

    // The number at the start of the text up to the separator (the whole rest when there is none): blanks,
    // sign, digits, anything after them ignored. A field without a number, or beyond the signed 32-bit range,
    // is not of the format.
    uint32_t Next(char separator)
    {
        const size_t end = _rest.find(separator);
        const std::string_view field = _rest.substr(0, end);
        _rest = end == std::string_view::npos ? std::string_view() : _rest.substr(end + 1);
        size_t i = 0;
        while (i < field.size() && IsSpace(field[i]))
            ++i;
        bool negative = false;
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
            negative = field[i] == '-';
            ++i;
        }
        const size_t digits = i;
        int64_t magnitude = 0;
        for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
            magnitude = magnitude * 10 + (field[i] - '0');
            if (magnitude > int64_t(1) << 31)
                ThrowInvalidFormat();
        }
        const int64_t value = negative ? -magnitude : magnitude;
        if (i == digits || value > INT32_MAX || value < INT32_MIN)
            ThrowInvalidFormat();
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    }

private:
    std::string_view _rest;
};

bool IsLeapYear(uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

const Type SetDateTimeTEABase::StaticType(u"SetDateTimeTEABase", nullptr, &UserAction::StaticType, nullptr, D::table,
                                          std::size(D::table));

void SetDateTimeTEABase::SetDateTimeFormat(TextInputType format)
{
    D::dateTimeFormatPD.SetIfChanged(this, _dateTimeFormat, format);
}

// Negative numbers count as too large.
void SetDateTimeTEABase::ParseTime(std::string_view text)
{
    FieldReader fields(text);
    _hours = fields.Next(':');
    _minutes = fields.Next(':');
    if (_hours >= 24 || _minutes >= 60)
        throw Exception(u"Invalid Time");
}

void SetDateTimeTEABase::ParseDate(std::string_view text)
{
    FieldReader fields(text);
    switch (_dateTimeFormat) {
    case TextInputType::DateDayMonthYear:
        _day = fields.Next('-');
        _month = fields.Next('-');
        _year = fields.Next('\n');
        break;
    case TextInputType::DateMonthDayYear:
        _month = fields.Next('/');
        _day = fields.Next('/');
        _year = fields.Next('\n');
        break;
    case TextInputType::DateYearMonthDay:
        _year = fields.Next('-');
        _month = fields.Next('-');
        _day = fields.Next('\n');
        break;
    default:
        // Not a date format: what was parsed before is no date of this one.
        ThrowInvalidFormat();
    }
    static constexpr uint32_t monthLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool valid = _year != 0 && _month != 0 && _day != 0 && _month <= 12 &&
                       _day <= monthLengths[_month - 1] + (_month == 2 && IsLeapYear(_year) ? 1u : 0u);
    if (!valid)
        throw Exception(u"Invalid Date");
}

void SetDateTimeTEABase::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    const auto* textBox = dynamic_cast<TextBox*>(GetOwner());
    DRAWING_ASSERT(textBox != nullptr, u"textBox != nullptr");
    // Dates and times are ASCII: a unit beyond it is no digit or separator of any format, whatever its low byte.
    std::string text;
    for (const char16_t unit : textBox->GetText().View()) {
        if (unit > 0x7F)
            ThrowInvalidFormat();
        text.push_back(static_cast<char>(unit));
    }
    uint32_t value = 0;
    if (_dateTimeFormat == TextInputType::Time) {
        ParseTime(text);
        value = (_hours * 60 + _minutes) * 60;
    } else {
        ParseDate(text);
        value = _year * 512 + _month * 32 + _day;
    }
    WriteValue(application, value);
}

} // namespace Drawing::Windows
