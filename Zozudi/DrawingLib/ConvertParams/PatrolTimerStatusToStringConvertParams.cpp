#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"

#include <iterator>
#include <string_view>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct PatrolTimerStatusToStringConvertParams::PropertyTable {
    using C = PatrolTimerStatusToStringConvertParams;
    using TextPD = StaticValuePropertyDescriptor<TranslatableStringPDTraits>;
    static inline TextPD textWhenOff{u"TextWhenOff", nullptr, nullptr, true, true, StringBuffer(u"Off"),
                                     {&C::GetTextWhenOff, &C::SetTextWhenOff}};
    static inline TextPD textWhenRunning{u"TextWhenRunning", nullptr, nullptr, true, true, StringBuffer(u"Running"),
                                         {&C::GetTextWhenRunning, &C::SetTextWhenRunning}};
    static inline TextPD textWhenWarning{u"TextWhenWarning", nullptr, nullptr, true, true, StringBuffer(u"Warning"),
                                         {&C::GetTextWhenWarning, &C::SetTextWhenWarning}};
    // Spelt so in files: the other three end in the status name only.
    static inline TextPD textWhenAlarm{u"TextWhenAlarmPD", nullptr, nullptr, true, true, StringBuffer(u"Alarm"),
                                       {&C::GetTextWhenAlarm, &C::SetTextWhenAlarm}};
    static inline PropertyDescriptor* const rows[] = {&textWhenOff, &textWhenRunning, &textWhenWarning, &textWhenAlarm};
};

const Type PatrolTimerStatusToStringConvertParams::StaticType(
    u"PatrolTimerStatusToTextConvertParams", u"Patrol Timer Status Texts", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToStringConvertParams()); }, PropertyTable::rows,
    std::size(PropertyTable::rows));

StringBuffer PatrolTimerStatusToStringConvertParams::Convert(const PatrolTimerStatus& value) const
{
    return SelectByPatrolTimerStatus(value, _textWhenOff, _textWhenRunning, _textWhenWarning, _textWhenAlarm);
}

// Exact, case-sensitive comparison of the whole text.
void PatrolTimerStatusToStringConvertParams::ConvertBack(const StringBuffer& value, PatrolTimerStatus& source) const
{
    FindPatrolTimerStatus(value.View(), _textWhenOff.View(), _textWhenRunning.View(), _textWhenWarning.View(),
                          _textWhenAlarm.View(), source);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenOff(const StringBuffer& text)
{
    PropertyTable::textWhenOff.SetIfChanged(this, _textWhenOff, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenRunning(const StringBuffer& text)
{
    PropertyTable::textWhenRunning.SetIfChanged(this, _textWhenRunning, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenWarning(const StringBuffer& text)
{
    PropertyTable::textWhenWarning.SetIfChanged(this, _textWhenWarning, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenAlarm(const StringBuffer& text)
{
    PropertyTable::textWhenAlarm.SetIfChanged(this, _textWhenAlarm, text);
}

} // namespace Drawing
