#pragma once

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"

namespace Drawing::Windows {

// A millisecond clock for animations: at every animation tick while playing it writes the animation time
// modulo 36 seconds divided by Divisor, so the value runs from 0 to 36,000 ÷ Divisor and starts again.
// Saved under the type name "FastTickBinding".
class AnimationTickBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    AnimationTickBinding() = default;
    // A copy is not subscribed.
    AnimationTickBinding(const AnimationTickBinding& other);
    AnimationTickBinding* Clone() const override { return new AnimationTickBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    void Start() override;
    void Stop() override;

    bool GetRunning() const noexcept { return _running; }
    void SetRunning(bool running);
    float GetDivisor() const noexcept { return _divisor; }
    void SetDivisor(float divisor);

private:
    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);

    bool _running = true;
    float _divisor = 1.0f;
    TickSubscription<AnimationTickEvent> _tick{&OnAnimationTick, this};
};

// The description of the animation tick, which the value transition shows too.
extern const char16_t* const AnimationTickDescription;

} // namespace Drawing::Windows
