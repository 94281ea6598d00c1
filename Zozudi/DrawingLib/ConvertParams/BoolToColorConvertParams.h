/*
 * Declares the converter that stands between a bool source and a colour property, holding one
 * colour for each state.
 */
#pragma once

#include "DrawingLib/ConvertParams/DefaultColorIds.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"

namespace Drawing {

// "False/True colors": one colour for each state of a Bool.
class BoolToColorConvertParams : public TypedConvertParams<BoolPDTraits, ColorPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    // The copy takes over both colours but has no owning binding, as the ConvertParams copy
    // constructor leaves that null.
    BoolToColorConvertParams* Clone() const override { return new BoolToColorConvertParams(*this); }

    ColorId Convert(const bool& value) const override;
    void ConvertBack(const ColorId& value, bool& source) const override;

    ColorId GetColorWhenFalse() const noexcept { return _colorWhenFalse; }
    void SetColorWhenFalse(ColorId color);
    ColorId GetColorWhenTrue() const noexcept { return _colorWhenTrue; }
    void SetColorWhenTrue(ColorId color);

private:
    // The descriptors are built from pointers to the private fields below, which only a friend can
    // form.
    friend struct BoolToColorConvertParamsDescriptors;

    ColorId _colorWhenFalse = DefaultColorIds::NoAlarmGreen;
    ColorId _colorWhenTrue = DefaultColorIds::AlarmRed;
};

} // namespace Drawing
