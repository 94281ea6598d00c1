#pragma once

#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/Event.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"

namespace Drawing::Windows {

// A colour composed from four numbers (alpha, red, green, blue), each of which may carry a binding of its
// own. While playing it writes the colour at every animation tick, as a colour id of the playing drawing's
// table.
class ColorBinding : public TypedBinding<ColorPDTraits>, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ColorBinding() = default;
    // A copy has the four numbers and is not subscribed.
    ColorBinding(const ColorBinding& other);
    ~ColorBinding() override;
    ColorBinding* Clone() const override { return new ColorBinding(*this); }
    void GetDisplayName(StringBuffer& out) const override;
    const char16_t* GetDescription() const override;

    void Start() override;
    void Stop() override;

    uint32_t alpha = 255;
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;

private:
    static void OnAnimationTick(void* context, void* sender, const NoEventArgument& argument);
    void WriteColor();

    bool _addedHandler = false;
};

} // namespace Drawing::Windows
