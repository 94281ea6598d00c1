#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/ConvertParams/TextInputType.h"
#include "DrawingLib/UserActions/ITextBoxUserAction.h"
#include "DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// What the date and time text actions share: the format of the text box's date/time editor and the parse of
// its text into one number, a packed date (year * 512 + month * 32 + day) or the seconds since midnight at
// whole minutes. Each action writes the number to its own target. A text that is not a date or time of the
// format is refused with "Invalid Format", "Invalid Date" or "Invalid Time", and nothing is written.
class SetDateTimeTEABase : public UserAction, public ITextBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    TextInputType GetDateTimeFormat() const noexcept { return _dateTimeFormat; }
    void SetDateTimeFormat(TextInputType format);

    // Fill the fields from an ASCII text, or throw.
    void ParseTime(std::string_view text);
    void ParseDate(std::string_view text);

    uint32_t GetDay() const noexcept { return _day; }
    uint32_t GetMonth() const noexcept { return _month; }
    uint32_t GetYear() const noexcept { return _year; }
    uint32_t GetHours() const noexcept { return _hours; }
    uint32_t GetMinutes() const noexcept { return _minutes; }

protected:
    SetDateTimeTEABase() = default;
    SetDateTimeTEABase(const SetDateTimeTEABase&) = default;

    virtual void WriteValue(IDrawingApplication* application, uint32_t value) = 0;

private:
    TextInputType _dateTimeFormat = TextInputType::DateDayMonthYear;
    // Left by the last parse.
    uint32_t _day = 0;
    uint32_t _month = 0;
    uint32_t _year = 0;
    uint32_t _minutes = 0;
    uint32_t _hours = 0;
};

} // namespace Drawing::Windows
