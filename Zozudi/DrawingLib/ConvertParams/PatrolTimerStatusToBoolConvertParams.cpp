/*
 * Turns a patrol timer status into one of four configurable flags, and looks a flag up again to
 * find a status. Convert and ConvertBack pass the same four fields, in the same order, to the
 * shared select and find helpers. The flags are properties: the setters go through static
 * descriptors, whose table is handed to StaticType.
 */
#include "DrawingLib/ConvertParams/PatrolTimerStatusToBoolConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Takes pointers to the private flags, so it must stay a friend of the converter. The defaults
// repeat the initializers in the header and have to match them.
struct PatrolTimerStatusToBoolConvertParamsDescriptors {
    using C = PatrolTimerStatusToBoolConvertParams;
    using FlagPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static inline FlagPD statusWhenOffPD{u"StatusWhenOff", nullptr, nullptr, true, true, false, {&C::_statusWhenOff}};
    static inline FlagPD statusWhenRunningPD{u"StatusWhenRunning", nullptr, nullptr, true, true, true,
                                             {&C::_statusWhenRunning}};
    static inline FlagPD statusWhenWarningPD{u"StatusWhenWarning", nullptr, nullptr, true, true, true,
                                             {&C::_statusWhenWarning}};
    static inline FlagPD statusWhenAlarmPD{u"StatusWhenAlarm", nullptr, nullptr, true, true, true,
                                           {&C::_statusWhenAlarm}};
    static inline PropertyDescriptor* const table[] = {&statusWhenOffPD, &statusWhenRunningPD, &statusWhenWarningPD,
                                                      &statusWhenAlarmPD};
};

using D = PatrolTimerStatusToBoolConvertParamsDescriptors;

const Type PatrolTimerStatusToBoolConvertParams::StaticType(
    u"PatrolTimerStatusToBoolConvertParams", u"Patrol Timer Status", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToBoolConvertParams()); }, D::table,
    std::size(D::table));

bool PatrolTimerStatusToBoolConvertParams::Convert(const PatrolTimerStatus& value) const
{
    // The helper fixes the order as Off, Running, Warning, Alarm; as all four are bool, a swap
    // would compile unnoticed. A status of 7 would return the Off flag.
    return SelectByPatrolTimerStatus(value, _statusWhenOff, _statusWhenRunning, _statusWhenWarning, _statusWhenAlarm);
}

// With the defaults false reads back as Off and true as Running.
void PatrolTimerStatusToBoolConvertParams::ConvertBack(const bool& value, PatrolTimerStatus& source) const
{
    // Several states can share a flag, so detail is lost on the way back: with the defaults, Alarm
    // comes back as Running. If all four flags are true, false matches none and source keeps its
    // value.
    FindPatrolTimerStatus(value, _statusWhenOff, _statusWhenRunning, _statusWhenWarning, _statusWhenAlarm, source);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenOff(bool status)
{
    D::statusWhenOffPD.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenRunning(bool status)
{
    D::statusWhenRunningPD.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenWarning(bool status)
{
    D::statusWhenWarningPD.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenAlarm(bool status)
{
    D::statusWhenAlarmPD.SetValue(this, status);
}

} // namespace Drawing
