/*
 * Writes a repeating millisecond count to the bound property. Start subscribes to the animation
 * tick and Stop unsubscribes; in between, each tick reaches a static handler that finds its object
 * through the context pointer, reduces the animation time to the cycle and divides it by Divisor.
 */
#include "DrawingD2D/WindowsBindings/AnimationTickBinding.h"

#include <cmath>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using B = AnimationTickBinding;

struct AnimationTickBindingDescriptors {
    static inline StaticValuePropertyDescriptor<BoolPDTraits> runningPD{
        u"Running", u"True to have this\"clock\" running, False to keep the value at zero.", nullptr, true, true,
        true, Members<&B::GetRunning, &B::SetRunning>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> divisorPD{
        u"Divisor",
        u"Set this to a value smaller than 1 to have this running slower, or to a value greater than one to have it "
        u"running faster.",
        nullptr, true, true, 1.0f, Members<&B::GetDivisor, &B::SetDivisor>{}};

    static inline PropertyDescriptor* const table[] = {&runningPD, &divisorPD};
};

using D = AnimationTickBindingDescriptors;

// The animation clock starts again every 36 seconds.
constexpr int64_t cycleMs = 36000;

} // namespace

const char16_t* const AnimationTickDescription =
    u"Binds the property to the current time, expressed as a millisecond count. The property will be set "
    u"periodically, about 30 times a second (provided the hardware can keep up). You can use this binding for "
    u"animations such as a rotating propeller.";

const Type AnimationTickBinding::StaticType(u"FastTickBinding", u"Animation Tick", &Binding::StaticType,
                                            [] { return static_cast<Object*>(new AnimationTickBinding()); },
                                            D::table, std::size(D::table));

// The subscription is left out of the list on purpose: its member initialiser then ties it to the
// new object, where a copied one would carry the other object's pointer.
AnimationTickBinding::AnimationTickBinding(const AnimationTickBinding& other)
    : TypedBinding(other), IFormulaBinding(other), _running(other._running), _divisor(other._divisor)
{
}

void AnimationTickBinding::GetDisplayName(StringBuffer& out) const
{
    out = StringBuffer(u"Animation Tick");
}

const char16_t* AnimationTickBinding::GetDescription() const
{
    return AnimationTickDescription;
}

void AnimationTickBinding::Start()
{
    _tick.Add();
}

void AnimationTickBinding::Stop()
{
    _tick.Remove();
}

void AnimationTickBinding::SetRunning(bool running)
{
    D::runningPD.SetIfChanged(this, _running, running);
}

void AnimationTickBinding::SetDivisor(float divisor)
{
    D::divisorPD.SetIfChanged(this, _divisor, divisor);
}

// The context is the pointer that _tick was created with.
void AnimationTickBinding::OnAnimationTick(void* context, void*, const NoEventArgument&)
{
    auto* self = static_cast<AnimationTickBinding*>(context);
    // Running gates only the write. The subscription stays, so turning it on again takes effect at
    // the next tick without another Start.
    if (!self->_running)
        return;
    // A Divisor of 0, or one so small that the quotient overflows, would write an infinity (or NaN): the
    // target keeps its value instead.
    const float value = static_cast<float>(CurrentAnimationTime() % cycleMs) / self->_divisor;
    // The remainder is taken in integers, before the cast, since a float holds whole numbers
    // exactly only up to 16,777,216. At 90,000 ms it is 18,000, and a Divisor of 2 gives 9,000.
    // Zero needs its own test because 0 / 0 is NaN, which isinf does not catch.
    if (self->_divisor == 0.0f || std::isinf(value))
        return;
    self->SetValue(value);
}

} // namespace Drawing::Windows
