/*
 * Turns a jumping input into a gradual output. Setting the input writes nothing out: it notes a
 * start, a target and step zero, and the tick handler then walks from one to the other, asking the
 * derived class for each point between. Each point passes through WriteCurrent, which also
 * remembers it as the start of the next transition, so an input that changes midway bends the path
 * without a jump. The two kinds share their properties and differ in the interpolation.
 */
#include "DrawingD2D/WindowsBindings/FilteredBindings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing::Windows {

namespace {

using B = FilteredBinding;

// One table for both kinds.
struct FilteredBindingDescriptors {
    static inline StaticValuePropertyDescriptor<FloatPDTraits> valuePD{
        u"Value", nullptr, nullptr, true, true, 0.0f, Members<&B::GetInputValue, &B::SetInputValue>{}};
    // Milliseconds.
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> transitionTimePD{
        u"TransitionTime", nullptr, nullptr, true, true, 1000u,
        Members<&B::GetTransitionTime, &B::SetTransitionTime>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> disabledPD{
        u"Disabled", u"Specifies whether to skip the smooth transition", nullptr, true, true, false,
        Members<&B::GetDisabled, &B::SetDisabled>{}};

    static inline PropertyDescriptor* const table[] = {&valuePD, &transitionTimePD, &disabledPD};
};

using D = FilteredBindingDescriptors;

// Changes of the input up to this size are ignored.
constexpr float valueTolerance = 0.001f;
// Animation ticks per millisecond.
constexpr double ticksPerMs = 0.03;

} // namespace

// Start and target both take the value written last, so the copy does not continue a transition
// under way in the source. Its tick subscription comes from the member initializer and so names
// the copy, not the source, as context.
FilteredBinding::FilteredBinding(const FilteredBinding& other)
    : TypedBinding(other), IFormulaBinding(other), _transitionTime(other._transitionTime),
      _stepCount(other._stepCount), _startValue(other._currentValue), _targetValue(other._currentValue),
      _currentValue(other._currentValue), _disabled(other._disabled)
{
}

void FilteredBinding::Start()
{
    _tick.Add();
}

// The step and the target stay as they are, so a transition stopped midway goes on from there
// after the next Start.
void FilteredBinding::Stop()
{
    _tick.Remove();
}

void FilteredBinding::SetInputValue(float value)
{
    // Measured against the target, not the value written last, so repeating the same input does
    // not restart a transition. The negated test also turns away NaN.
    if (!(std::fabs(value - _targetValue) > valueTolerance))
        return;
    OnPropertyChanging(EventArgs{&D::valuePD, -1, -1});
    _startValue = _currentValue;
    _targetValue = value;
    _newTarget = true;
    _step = 0;
    // A handler that reads Value here still gets the value written last; the ticks bring the new
    // one.
    OnPropertyChanged(EventArgs{&D::valuePD, -1, -1});
}

void FilteredBinding::SetTransitionTime(uint32_t milliseconds)
{
    D::transitionTimePD.SetIfChanged(this, _transitionTime, milliseconds);
    // The fraction is cut off and the count is at least 1: 1000 ms gives 30 steps, 20 ms gives 0.6
    // and so 1, which writes the target on the first tick.
    _stepCount = std::max(1u, static_cast<uint32_t>(_transitionTime * ticksPerMs));
}

void FilteredBinding::SetDisabled(bool disabled)
{
    D::disabledPD.SetIfChanged(this, _disabled, disabled);
}

void FilteredBinding::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    auto* self = static_cast<FilteredBinding*>(context);
    if (self->_disabled || self->_firstValue) {
        self->_newTarget = false;
        self->_firstValue = false;
        self->WriteCurrent(self->_targetValue);
        return;
    }
    if (!self->_newTarget)
        return;
    // Tested before the step is counted up: of 30 ticks, 29 write the steps 1 to 29 and the last
    // writes the target itself, free of rounding.
    if (self->_step == self->_stepCount - 1) {
        self->_newTarget = false;
        self->WriteCurrent(self->_targetValue);
        return;
    }
    ++self->_step;
    self->WriteCurrent(self->Interpolate(self->_startValue, self->_targetValue, self->_step, self->_stepCount));
}

void FilteredBinding::WriteCurrent(float value)
{
    // Stored first, so code that reads Value during the write gets the new one.
    _currentValue = value;
    SetValue(value);
}

const Type FilteredValueBinding::StaticType(u"FilteredValueBinding", u"Filtered Value Transition",
                                            &Binding::StaticType,
                                            [] { return static_cast<Object*>(new FilteredValueBinding()); },
                                            D::table, std::size(D::table));

void FilteredValueBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Filtered Value Value");
}

const char16_t* FilteredValueBinding::GetDescription() const
{
    return u"Takes an input value and binds the output value to a linear interpolated value over the transition "
           u"time You can use this binding for smooth transitions for rotating animations.";
}

float FilteredValueBinding::Interpolate(float start, float target, uint32_t step, uint32_t stepCount) const
{
    return (static_cast<float>(stepCount - step) * start + static_cast<float>(step) * target) /
           static_cast<float>(stepCount);
}

const Type FilteredAngleBinding::StaticType(u"FilteredAngleBinding", u"Filtered Angle Transition",
                                            &Binding::StaticType,
                                            [] { return static_cast<Object*>(new FilteredAngleBinding()); },
                                            D::table, std::size(D::table));

void FilteredAngleBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Filtered Angle");
}

const char16_t* FilteredAngleBinding::GetDescription() const
{
    return u"Takes an input value and binds the output value to a linear interpolated angle over the transition "
           u"time You can use this binding for smooth transitions for rotating animations.";
}

float FilteredAngleBinding::Interpolate(float start, float target, uint32_t step, uint32_t stepCount) const
{
    // The signed shorter turn, then each step's angle brought into 0..360.
    const double turn = std::fmod(static_cast<double>(target) - start + 540.0, 360.0) - 180.0;
    // From 350 to 10 the turn is 20; in 4 steps the angles are 355, 0 and 5. The added 360 is for
    // angles below zero: -5 becomes 355.
    const double angle = start + turn / stepCount * step;
    return static_cast<float>(std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0));
}

} // namespace Drawing::Windows
