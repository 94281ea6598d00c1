/*
 * Gives a patrol timer status one of four configurable texts, and finds the status again from a
 * text. Convert selects a stored text and ConvertBack compares against the same four, both through
 * the shared helpers. The texts are properties whose setters go through static descriptors, and
 * StaticType receives the table of these descriptors.
 */
#include "DrawingLib/ConvertParams/PatrolTimerStatusToStringConvertParams.h"

#include <iterator>
#include <string_view>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Each descriptor is built on a getter and setter pair. Its default text is a second copy of the
// field's initializer in the header, so the two have to be kept equal.
struct PatrolTimerStatusToStringConvertParamsDescriptors {
    using C = PatrolTimerStatusToStringConvertParams;
    using TextPD = StaticValuePropertyDescriptor<TranslatableStringPDTraits>;
    static inline TextPD textWhenOffPD{u"TextWhenOff", nullptr, nullptr, true, true, StringBuffer(u"Off"),
                                       Members<&C::GetTextWhenOff, &C::SetTextWhenOff>{}};
    static inline TextPD textWhenRunningPD{u"TextWhenRunning", nullptr, nullptr, true, true, StringBuffer(u"Running"),
                                           Members<&C::GetTextWhenRunning, &C::SetTextWhenRunning>{}};
    static inline TextPD textWhenWarningPD{u"TextWhenWarning", nullptr, nullptr, true, true, StringBuffer(u"Warning"),
                                           Members<&C::GetTextWhenWarning, &C::SetTextWhenWarning>{}};
    // Spelt so in files: the other three end in the status name only.
    static inline TextPD textWhenAlarmPD{u"TextWhenAlarmPD", nullptr, nullptr, true, true, StringBuffer(u"Alarm"),
                                         Members<&C::GetTextWhenAlarm, &C::SetTextWhenAlarm>{}};
    static inline PropertyDescriptor* const table[] = {
        &textWhenOffPD, &textWhenRunningPD, &textWhenWarningPD, &textWhenAlarmPD};
};

using D = PatrolTimerStatusToStringConvertParamsDescriptors;

// The registered name says ToText while the class name says ToString, so the two spellings are not
// interchangeable where a type is identified by its name.
const Type PatrolTimerStatusToStringConvertParams::StaticType(
    u"PatrolTimerStatusToTextConvertParams", u"Patrol Timer Status Texts", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToStringConvertParams()); }, D::table,
    std::size(D::table));

StringBuffer PatrolTimerStatusToStringConvertParams::Convert(const PatrolTimerStatus& value) const
{
    // Returns a copy of the selected text, so later changes to the field do not reach it. A status
    // outside the four gives the Off text.
    return SelectByPatrolTimerStatus(value, _textWhenOff, _textWhenRunning, _textWhenWarning, _textWhenAlarm);
}

// Exact, case-sensitive comparison of the whole text.
void PatrolTimerStatusToStringConvertParams::ConvertBack(const StringBuffer& value, PatrolTimerStatus& source) const
{
    // The views compare the characters without copying the buffers; they are temporaries that live
    // until the call returns. With the default texts, "Alarm" gives Alarm, while "alarm" matches
    // none and leaves source as it was. If two states share a text, the earlier one wins.
    FindPatrolTimerStatus(value.View(), _textWhenOff.View(), _textWhenRunning.View(), _textWhenWarning.View(),
                          _textWhenAlarm.View(), source);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenOff(const StringBuffer& text)
{
    // Passes the field and the new text to the descriptor and does no comparison or assignment
    // itself; the other setters follow the same pattern.
    D::textWhenOffPD.SetIfChanged(this, _textWhenOff, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenRunning(const StringBuffer& text)
{
    D::textWhenRunningPD.SetIfChanged(this, _textWhenRunning, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenWarning(const StringBuffer& text)
{
    D::textWhenWarningPD.SetIfChanged(this, _textWhenWarning, text);
}

void PatrolTimerStatusToStringConvertParams::SetTextWhenAlarm(const StringBuffer& text)
{
    D::textWhenAlarmPD.SetIfChanged(this, _textWhenAlarm, text);
}

} // namespace Drawing
