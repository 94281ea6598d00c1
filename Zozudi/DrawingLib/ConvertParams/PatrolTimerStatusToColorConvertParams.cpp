/*
 * Picks one of four configurable colours for a patrol timer status, and finds the status again
 * from a colour. Convert and ConvertBack hand the same four fields to the shared helpers, in the
 * order Off, Running, Warning, Alarm. Each colour setter goes through a descriptor, and that
 * descriptor is in turn built on the class's getter and setter.
 */
#include "DrawingLib/ConvertParams/PatrolTimerStatusToColorConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Built on the public getters and setters, not on field pointers. Each default colour id appears
// again as the field's initializer in the header, so change both together.
struct PatrolTimerStatusToColorConvertParamsDescriptors {
    using C = PatrolTimerStatusToColorConvertParams;
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenOffPD{
        u"ColorWhenOff", nullptr, nullptr, true, true, DefaultColorIds::Gray,
        Members<&C::GetColorWhenOff, &C::SetColorWhenOff>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenRunningPD{
        u"ColorWhenRunning", nullptr, nullptr, true, true, DefaultColorIds::NoAlarmGreen,
        Members<&C::GetColorWhenRunning, &C::SetColorWhenRunning>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenWarningPD{
        u"ColorWhenWarning", nullptr, nullptr, true, true, DefaultColorIds::Yellow,
        Members<&C::GetColorWhenWarning, &C::SetColorWhenWarning>{}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenAlarmPD{
        u"ColorWhenAlarm", nullptr, nullptr, true, true, DefaultColorIds::AlarmRed,
        Members<&C::GetColorWhenAlarm, &C::SetColorWhenAlarm>{}};
    static inline PropertyDescriptor* const table[] = {&colorWhenOffPD, &colorWhenRunningPD, &colorWhenWarningPD,
                                                      &colorWhenAlarmPD};
};

using D = PatrolTimerStatusToColorConvertParamsDescriptors;

const Type PatrolTimerStatusToColorConvertParams::StaticType(
    u"PatrolTimerStatusToColorConvertParams", u"Patrol Timer Status colors", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToColorConvertParams()); }, D::table,
    std::size(D::table));

ColorId PatrolTimerStatusToColorConvertParams::Convert(const PatrolTimerStatus& value) const
{
    // The helper returns a reference to one of the fields; returning ColorId by value copies it,
    // so the caller does not depend on this object's lifetime. A status outside the four takes the
    // Off colour.
    return SelectByPatrolTimerStatus(value, _colorWhenOff, _colorWhenRunning, _colorWhenWarning, _colorWhenAlarm);
}

void PatrolTimerStatusToColorConvertParams::ConvertBack(const ColorId& value, PatrolTimerStatus& source) const
{
    // Fields are tried from Off to Alarm: if Warning and Alarm are both set to Yellow, Yellow
    // reads back as Warning. A colour that is none of the four leaves source unchanged.
    FindPatrolTimerStatus(value, _colorWhenOff, _colorWhenRunning, _colorWhenWarning, _colorWhenAlarm, source);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenOff(ColorId color)
{
    // This setter neither compares nor stores on its own: it hands the field and the new colour to
    // the descriptor, as the other three do.
    D::colorWhenOffPD.SetIfChanged(this, _colorWhenOff, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenRunning(ColorId color)
{
    D::colorWhenRunningPD.SetIfChanged(this, _colorWhenRunning, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenWarning(ColorId color)
{
    D::colorWhenWarningPD.SetIfChanged(this, _colorWhenWarning, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenAlarm(ColorId color)
{
    D::colorWhenAlarmPD.SetIfChanged(this, _colorWhenAlarm, color);
}

} // namespace Drawing
