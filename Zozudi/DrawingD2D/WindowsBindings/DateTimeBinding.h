#pragma once

#include "DrawingD2D/WindowsBindings/TickSubscription.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/DateTimePDTraits.h"

namespace Drawing::Windows {

// Writes the computer's current date and time when the drawing starts playing and at every one-second tick.
class DateTimeBinding : public TypedBinding<DateTimePDTraits>, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    DateTimeBinding() = default;
    // A copy is not subscribed.
    DateTimeBinding(const DateTimeBinding& other);
    DateTimeBinding* Clone() const override { return new DateTimeBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    void Start() override;
    void Stop() override;

private:
    static void OnOneSecondTick(void* context, void* sender, const NoEventArgument& argument);
    void WriteCurrentTime();

    TickSubscription<OneSecondTickEvent> _tick{&OnOneSecondTick, this};
};

} // namespace Drawing::Windows
