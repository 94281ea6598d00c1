#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"

namespace Drawing::Windows {

// Smooths its input: a change of Value (normally fed by a binding of its own) is reached in TransitionTime
// milliseconds, one step per animation tick (30 ms), the last step writing the new value exactly. The first
// tick after construction, and every tick while Disabled, writes the input at once. Reading Value gives the
// value written last.
class FilteredBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    // The copy has the property values (Value is the value written last) and follows no tick.
    FilteredBinding(const FilteredBinding& other);

    void Start() override;
    void Stop() override;

    // The Value property, named apart from the typed write SetValue. Changes of 0.001 and less are ignored.
    float GetInputValue() const noexcept { return _currentValue; }
    void SetInputValue(float value);
    uint32_t GetTransitionTime() const noexcept { return _transitionTime; }
    void SetTransitionTime(uint32_t milliseconds);
    bool GetDisabled() const noexcept { return _disabled; }
    void SetDisabled(bool disabled);

protected:
    FilteredBinding() = default;

    // The value written at the step (1 .. step count - 1) of the way from start to target.
    virtual float Interpolate(float start, float target, uint32_t step, uint32_t stepCount) const = 0;

private:
    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);
    void WriteCurrent(float value);

    TickSubscription<AnimationTickEvent> _tick{&OnAnimationTick, this};
    uint32_t _transitionTime = 1000;
    bool _newTarget = false;
    uint32_t _step = 0;
    uint32_t _stepCount = 30;
    float _startValue = 0.0f;
    float _targetValue = 0.0f;
    float _currentValue = 0.0f;
    bool _firstValue = true;
    bool _disabled = false;
};

// The filtered value: a straight line from the start to the target.
class FilteredValueBinding : public FilteredBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FilteredValueBinding() = default;
    FilteredValueBinding(const FilteredValueBinding&) = default;
    FilteredValueBinding* Clone() const override { return new FilteredValueBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

protected:
    float Interpolate(float start, float target, uint32_t step, uint32_t stepCount) const override;
};

// The filtered angle in degrees: it turns the shorter way and stays within 0..360 on the way; the last step
// writes the target as given.
class FilteredAngleBinding : public FilteredBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FilteredAngleBinding() = default;
    FilteredAngleBinding(const FilteredAngleBinding&) = default;
    FilteredAngleBinding* Clone() const override { return new FilteredAngleBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

protected:
    float Interpolate(float start, float target, uint32_t step, uint32_t stepCount) const override;
};

} // namespace Drawing::Windows
