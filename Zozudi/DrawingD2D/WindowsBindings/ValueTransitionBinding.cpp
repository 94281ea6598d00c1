/*
 * Moves a float in a straight line between two end values as the application's animation time
 * advances. Start only opens the gate: a later change of Activate arms a restart and joins the
 * animation tick. The tick handler then takes the start time, works out the elapsed fraction,
 * writes the value and leaves the tick once the end is reached. Stop leaves the tick early and
 * closes the gate.
 */
#include "DrawingD2D/WindowsBindings/ValueTransitionBinding.h"

#include <algorithm>
#include <iterator>

#include "DrawingD2D/WindowsBindings/AnimationTickBinding.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

using B = ValueTransitionBinding;

struct ValueTransitionBindingDescriptors {
    // The value before each Members argument equals the initialiser of the matching field in the
    // class, so the two have to be changed together.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> activatePD{
        u"Activate", nullptr, nullptr, true, true, false, Members<&B::GetActivate, &B::SetActivate>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> defaultValuePD{
        u"DefaultValue", nullptr, nullptr, true, true, 0.0f, Members<&B::GetDefaultValue, &B::SetDefaultValue>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> activateValuePD{
        u"ActivateValue", nullptr, nullptr, true, true, 1.0f, Members<&B::GetActivateValue, &B::SetActivateValue>{}};
    // Milliseconds.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> transitionTimePD{
        u"TransitionTime", nullptr, nullptr, true, true, 1000u,
        Members<&B::GetTransitionTime, &B::SetTransitionTime>{}};

    static inline PropertyDescriptor* const table[] = {&activatePD, &defaultValuePD, &activateValuePD,
                                                       &transitionTimePD};
};

using D = ValueTransitionBindingDescriptors;

} // namespace

const Type ValueTransitionBinding::StaticType(u"ValueTransitionBinding", u"Value Transition", &Binding::StaticType,
                                              [] { return static_cast<Object*>(new ValueTransitionBinding()); },
                                              D::table, std::size(D::table));

ValueTransitionBinding::ValueTransitionBinding(const ValueTransitionBinding& other)
    : TypedBinding(other), IFormulaBinding(other), _activate(other._activate), _defaultValue(other._defaultValue),
      _activateValue(other._activateValue), _transitionTime(other._transitionTime)
{
}

void ValueTransitionBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Value Transition");
}

const char16_t* ValueTransitionBinding::GetDescription() const
{
    return AnimationTickDescription;
}

void ValueTransitionBinding::Start()
{
    _running = true;
}

void ValueTransitionBinding::Stop()
{
    // Remove reports a broken invariant when nothing was added, and stopping with no transition
    // under way is an ordinary case.
    if (_tick.IsAdded())
        _tick.Remove();
    _running = false;
}

void ValueTransitionBinding::SetActivate(bool activate)
{
    if (!D::activatePD.SetIfChanged(this, _activate, activate))
        return;
    // Nothing to move when the value already stands at both ends.
    if (!_running || (_currentValue == _defaultValue && _currentValue == _activateValue))
        return;
    // The start time is taken at the next tick, not here. A flip in mid-transition keeps the tick
    // it already has and begins again from the far end: with ends 0 and 1, clearing Activate at
    // 0.3 goes on from 1 down to 0.
    _restart = true;
    if (!_tick.IsAdded())
        _tick.Add();
}

void ValueTransitionBinding::SetDefaultValue(float value)
{
    D::defaultValuePD.SetIfChanged(this, _defaultValue, value);
}

void ValueTransitionBinding::SetActivateValue(float value)
{
    D::activateValuePD.SetIfChanged(this, _activateValue, value);
}

void ValueTransitionBinding::SetTransitionTime(uint32_t milliseconds)
{
    D::transitionTimePD.SetIfChanged(this, _transitionTime, milliseconds);
}

void ValueTransitionBinding::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    auto* self = static_cast<ValueTransitionBinding*>(context);
    const int64_t now = CurrentAnimationTime();
    if (self->_restart) {
        self->_startTime = now;
        self->_restart = false;
    }
    // A time of 0 would divide by zero, so it counts as finished on the first tick. With 1000 ms,
    // 250 ms elapsed give 0.25, and a late tick at 1200 ms is cut to 1.0.
    const double fraction =
        self->_transitionTime == 0
            ? 1.0
            : std::min(static_cast<double>(now - self->_startTime) / self->_transitionTime, 1.0);
    // The ends are read afresh on each tick, so an end changed during a transition counts from the
    // next tick. At fraction 0.25 with ends 0 and 1, the value is 0.25 with Activate set and 0.75
    // with it clear.
    const float from = self->_activate ? self->_defaultValue : self->_activateValue;
    const float to = self->_activate ? self->_activateValue : self->_defaultValue;
    self->_currentValue = static_cast<float>(from + (static_cast<double>(to) - from) * fraction);
    self->SetValue(self->_currentValue);
    // Left only after the write above, so that the end value itself is delivered.
    if (fraction >= 1.0)
        self->_tick.Remove();
}

} // namespace Drawing::Windows
