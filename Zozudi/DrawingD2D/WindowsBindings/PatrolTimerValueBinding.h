/*
 * Declares a binding to one patrol timer number and the enum traits that name the choices. The
 * enum's numbers stand in the name table and are also what the host is asked with, so the enum,
 * the table and the host have to agree.
 */
#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/HostStateBinding.h"
#include "DrawingLib/PropertyDescriptors/EnumPDTraits.h"

// The values of the patrol timer.
enum class _ENUM_PATROLTIMERVALUE : uint32_t { TimerValue = 0, WarningLimit = 1, MaxValue = 2 };
inline constexpr char16_t PatrolTimerValueTypeName[] = u"PatrolTimerValueType";
// Ends at the row with the null name, whose 0 is no second TimerValue; a new choice is added
// before it.
inline constexpr Drawing::EnumNameValuePair PatrolTimerValueTypeNVPS[] = {
    {u"TimerValue", 0}, {u"WarningLimit", 1}, {u"MaxValue", 2}, {nullptr, 0}};
using PatrolTimerValueTypePDTraits =
    Drawing::EnumPDTraits<_ENUM_PATROLTIMERVALUE, PatrolTimerValueTypeName, PatrolTimerValueTypeNVPS>;

// One value of the host's patrol timer, chosen by TimerValueType; 0 when the host gives none.
class PatrolTimerValueBinding
    : public Drawing::Windows::HostStateBinding<Drawing::UInt32PDTraits, PatrolTimerValueBinding> {
public:
    static const Drawing::Type StaticType;
    static const char16_t* const description;
    static const char16_t* const assertSource;

    void GetDisplayName(Drawing::StringBuffer& out) const override;
    void Refresh();

    _ENUM_PATROLTIMERVALUE GetTimerValueType() const noexcept { return _timerValueType; }
    void SetTimerValueType(_ENUM_PATROLTIMERVALUE value);

private:
    // Has to match the default in the property's descriptor.
    _ENUM_PATROLTIMERVALUE _timerValueType = _ENUM_PATROLTIMERVALUE::TimerValue;
};
