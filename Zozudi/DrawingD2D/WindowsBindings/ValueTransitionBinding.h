#pragma once

#include <cstdint>

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"

namespace Drawing::Windows {

// A timed transition: while playing, every change of Activate moves the value from the far end towards
// ActivateValue (Activate set) or DefaultValue (Activate clear) over TransitionTime milliseconds of animation
// time. It follows the animation tick only while a transition runs.
class ValueTransitionBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ValueTransitionBinding() = default;
    // The copy has the property values only: it is not running and follows no tick.
    ValueTransitionBinding(const ValueTransitionBinding& other);
    ValueTransitionBinding* Clone() const override { return new ValueTransitionBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    // Start writes nothing and follows no tick; Stop ends a running transition where it is.
    void Start() override;
    void Stop() override;

    bool GetActivate() const noexcept { return _activate; }
    void SetActivate(bool activate);
    float GetDefaultValue() const noexcept { return _defaultValue; }
    void SetDefaultValue(float value);
    float GetActivateValue() const noexcept { return _activateValue; }
    void SetActivateValue(float value);
    uint32_t GetTransitionTime() const noexcept { return _transitionTime; }
    void SetTransitionTime(uint32_t milliseconds);

private:
    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);

    bool _activate = false;
    float _defaultValue = 0.0f;
    float _activateValue = 1.0f;
    TickSubscription<AnimationTickEvent> _tick{&OnAnimationTick, this};
    bool _running = false;
    float _currentValue = 0.0f;
    uint32_t _transitionTime = 1000;
    int64_t _startTime = 0;
    bool _restart = false;
};

} // namespace Drawing::Windows
