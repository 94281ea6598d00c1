#pragma once

#include <cstdint>

#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

namespace Drawing {

// The state of a patrol timer as its channel reports it.
enum class PatrolTimerStatus : int32_t { Off = 0, Running = 1, Warning = 2, Alarm = 3 };

inline constexpr char16_t PatrolTimerStatusName[] = u"PatrolTimerStatus";
inline constexpr EnumNameValuePair PatrolTimerStatusNVPs[] = {
    {u"Off", 0}, {u"Running", 1}, {u"Warning", 2}, {u"Alarm", 3}, {nullptr, 0}};

using PatrolTimerStatusPDTraits = EnumPDTraits<PatrolTimerStatus, PatrolTimerStatusName, PatrolTimerStatusNVPs>;

// The value a converter keeps for the status; a status outside the table counts as Off.
template <typename V>
const V& SelectByPatrolTimerStatus(PatrolTimerStatus status, const V& off, const V& running, const V& warning,
                                   const V& alarm)
{
    switch (status) {
    case PatrolTimerStatus::Running:
        return running;
    case PatrolTimerStatus::Warning:
        return warning;
    case PatrolTimerStatus::Alarm:
        return alarm;
    default:
        return off;
    }
}

// The first of Off, Running, Warning, Alarm whose value equals the given one; the status is left as it
// was when none does.
template <typename V>
void FindPatrolTimerStatus(const V& value, const V& off, const V& running, const V& warning, const V& alarm,
                           PatrolTimerStatus& status)
{
    if (value == off)
        status = PatrolTimerStatus::Off;
    else if (value == running)
        status = PatrolTimerStatus::Running;
    else if (value == warning)
        status = PatrolTimerStatus::Warning;
    else if (value == alarm)
        status = PatrolTimerStatus::Alarm;
}

} // namespace Drawing
