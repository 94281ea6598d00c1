/*
 * Reads one number of the host's patrol timer and writes it to the bound property. Which number is
 * a saved choice, published through a static descriptor that the setter also goes through. Refresh
 * passes that choice to the host at every call, and without a host it leaves the property alone.
 */
#include "DrawingD2D/WindowsBindings/PatrolTimerValueBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

using namespace Drawing;

struct PatrolTimerValueBindingDescriptors {
    using B = PatrolTimerValueBinding;

    static inline StaticValuePropertyDescriptor<PatrolTimerValueTypePDTraits> timerValueTypePD{
        u"TimerValueType",
        nullptr,
        nullptr,
        true,
        true,
        _ENUM_PATROLTIMERVALUE::TimerValue,
        Members<&B::GetTimerValueType, &B::SetTimerValueType>{}};

    // StaticType takes the table with its size, so a further property has to be listed here to be
    // published.
    static inline PropertyDescriptor* const table[] = {&timerValueTypePD};
};

using D = PatrolTimerValueBindingDescriptors;

const Type PatrolTimerValueBinding::StaticType(
    u"PatrolTimerValueBinding", u"Patrol Timer Value", &Binding::StaticType,
    [] { return static_cast<Object*>(new PatrolTimerValueBinding()); }, D::table, std::size(D::table));
const char16_t* const PatrolTimerValueBinding::description = u"Binds the property to the Patrol Timer Value";
const char16_t* const PatrolTimerValueBinding::assertSource =
    u"WindowsBindings\\PatrolTimerValueBinding";

void PatrolTimerValueBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer::Formatted(u"Patrol Timer Value: %s", RowName<PatrolTimerValueTypePDTraits>(_timerValueType));
}

void PatrolTimerValueBinding::Refresh()
{
    if (auto* host = Host()) {
        // A host that refuses leaves the value as it is: 0. Its result code is not looked at.
        uint32_t value = 0;
        // The choice goes over as its enum number, so WarningLimit asks the host for value 1 and
        // MaxValue for value 2.
        host->GetPatrolTimerValue(static_cast<uint32_t>(_timerValueType), value);
        SetValue(value);
    }
}

void PatrolTimerValueBinding::SetTimerValueType(_ENUM_PATROLTIMERVALUE value)
{
    D::timerValueTypePD.SetIfChanged(this, _timerValueType, value);
}
