#include "DrawingLib/ConvertParams/PatrolTimerStatusToBoolConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct PatrolTimerStatusToBoolConvertParams::PropertyTable {
    using C = PatrolTimerStatusToBoolConvertParams;
    using FlagPD = StaticValuePropertyDescriptor<BoolPDTraits>;
    static inline FlagPD statusWhenOff{u"StatusWhenOff", nullptr, nullptr, true, true, false, {&C::_statusWhenOff}};
    static inline FlagPD statusWhenRunning{u"StatusWhenRunning", nullptr, nullptr, true, true, true,
                                           {&C::_statusWhenRunning}};
    static inline FlagPD statusWhenWarning{u"StatusWhenWarning", nullptr, nullptr, true, true, true,
                                           {&C::_statusWhenWarning}};
    static inline FlagPD statusWhenAlarm{u"StatusWhenAlarm", nullptr, nullptr, true, true, true,
                                         {&C::_statusWhenAlarm}};
    static inline PropertyDescriptor* const rows[] = {&statusWhenOff, &statusWhenRunning, &statusWhenWarning,
                                                      &statusWhenAlarm};
};

const Type PatrolTimerStatusToBoolConvertParams::StaticType(
    u"PatrolTimerStatusToBoolConvertParams", u"Patrol Timer Status", &ConvertParams::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerStatusToBoolConvertParams()); }, PropertyTable::rows,
    std::size(PropertyTable::rows));

bool PatrolTimerStatusToBoolConvertParams::Convert(const PatrolTimerStatus& value) const
{
    return SelectByPatrolTimerStatus(value, _statusWhenOff, _statusWhenRunning, _statusWhenWarning, _statusWhenAlarm);
}

// With the defaults false reads back as Off and true as Running.
void PatrolTimerStatusToBoolConvertParams::ConvertBack(const bool& value, PatrolTimerStatus& source) const
{
    FindPatrolTimerStatus(value, _statusWhenOff, _statusWhenRunning, _statusWhenWarning, _statusWhenAlarm, source);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenOff(bool status)
{
    PropertyTable::statusWhenOff.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenRunning(bool status)
{
    PropertyTable::statusWhenRunning.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenWarning(bool status)
{
    PropertyTable::statusWhenWarning.SetValue(this, status);
}

void PatrolTimerStatusToBoolConvertParams::SetStatusWhenAlarm(bool status)
{
    PropertyTable::statusWhenAlarm.SetValue(this, status);
}

} // namespace Drawing
