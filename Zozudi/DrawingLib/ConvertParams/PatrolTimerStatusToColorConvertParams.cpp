#include "DrawingLib/ConvertParams/PatrolTimerStatusToColorConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct PatrolTimerStatusToColorConvertParams::PropertyTable {
    using C = PatrolTimerStatusToColorConvertParams;
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenOff{
        u"ColorWhenOff", nullptr, nullptr, true, true, DefaultColorIds::Gray,
        {&C::GetColorWhenOff, &C::SetColorWhenOff}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenRunning{
        u"ColorWhenRunning", nullptr, nullptr, true, true, DefaultColorIds::NoAlarmGreen,
        {&C::GetColorWhenRunning, &C::SetColorWhenRunning}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenWarning{
        u"ColorWhenWarning", nullptr, nullptr, true, true, DefaultColorIds::Yellow,
        {&C::GetColorWhenWarning, &C::SetColorWhenWarning}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenAlarm{
        u"ColorWhenAlarm", nullptr, nullptr, true, true, DefaultColorIds::AlarmRed,
        {&C::GetColorWhenAlarm, &C::SetColorWhenAlarm}};
    static inline PropertyDescriptor* const rows[] = {&colorWhenOff, &colorWhenRunning, &colorWhenWarning,
                                                      &colorWhenAlarm};
};

const Type PatrolTimerStatusToColorConvertParams::StaticType(
    u"PatrolTimerStatusToColorConvertParams", u"Patrol Timer Status colors", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToColorConvertParams()); }, PropertyTable::rows,
    std::size(PropertyTable::rows));

ColorId PatrolTimerStatusToColorConvertParams::Convert(const PatrolTimerStatus& value) const
{
    return SelectByPatrolTimerStatus(value, _colorWhenOff, _colorWhenRunning, _colorWhenWarning, _colorWhenAlarm);
}

void PatrolTimerStatusToColorConvertParams::ConvertBack(const ColorId& value, PatrolTimerStatus& source) const
{
    FindPatrolTimerStatus(value, _colorWhenOff, _colorWhenRunning, _colorWhenWarning, _colorWhenAlarm, source);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenOff(ColorId color)
{
    PropertyTable::colorWhenOff.SetIfChanged(this, _colorWhenOff, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenRunning(ColorId color)
{
    PropertyTable::colorWhenRunning.SetIfChanged(this, _colorWhenRunning, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenWarning(ColorId color)
{
    PropertyTable::colorWhenWarning.SetIfChanged(this, _colorWhenWarning, color);
}

void PatrolTimerStatusToColorConvertParams::SetColorWhenAlarm(ColorId color)
{
    PropertyTable::colorWhenAlarm.SetIfChanged(this, _colorWhenAlarm, color);
}

} // namespace Drawing
