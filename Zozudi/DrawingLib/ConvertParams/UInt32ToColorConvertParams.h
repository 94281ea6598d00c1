/*
 * Declares a converter that picks one of two stored colours by whether a number is zero; reads go
 * straight to the members, and writes go through the descriptors in the source file.
 */
#pragma once

#include "DrawingLib/ConvertParams/DefaultColorIds.h"
#include "DrawingLib/ConvertParams/TypedConvertParams.h"
#include "DrawingLib/PropertyDescriptors/ColorPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// "Zero/NonZero colors": one colour for zero, another for every other value.
class UInt32ToColorConvertParams : public TypedConvertParams<UInt32PDTraits, ColorPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    UInt32ToColorConvertParams* Clone() const override { return new UInt32ToColorConvertParams(*this); }

    // Zero is the only input that selects the first colour; 1 and 4294967295 give the same result.
    ColorId Convert(const uint32_t& value) const override;
    void ConvertBack(const ColorId& value, uint32_t& source) const override;

    ColorId GetColorWhenZero() const noexcept { return _colorWhenZero; }
    void SetColorWhenZero(ColorId color);
    ColorId GetColorWhenNonZero() const noexcept { return _colorWhenNonZero; }
    void SetColorWhenNonZero(ColorId color);

private:
    // Lets the descriptors take the addresses of the private colour members.
    friend struct UInt32ToColorConvertParamsDescriptors;

    ColorId _colorWhenZero = DefaultColorIds::NoAlarmGreen;
    ColorId _colorWhenNonZero = DefaultColorIds::AlarmRed;
};

} // namespace Drawing
