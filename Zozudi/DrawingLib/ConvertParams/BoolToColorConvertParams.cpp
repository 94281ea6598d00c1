/*
 * Turns a bool into one of two colours and back. Both colours are properties: their descriptors
 * point at the private fields, and the static type carries the table of these descriptors. The
 * setters go through the descriptors too, while Convert and ConvertBack read the fields directly.
 */
#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

// The defaults given here repeat the field initialisers in the header; change both together, so
// that a new converter starts with the values its descriptors call the default.
struct BoolToColorConvertParamsDescriptors {
    using C = BoolToColorConvertParams;
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenFalsePD{
        u"ColorWhenFalse", nullptr, nullptr, true, true, DefaultColorIds::NoAlarmGreen, {&C::_colorWhenFalse}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenTruePD{
        u"ColorWhenTrue", nullptr, nullptr, true, true, DefaultColorIds::AlarmRed, {&C::_colorWhenTrue}};
    static inline PropertyDescriptor* const table[] = {&colorWhenFalsePD, &colorWhenTruePD};
};

using D = BoolToColorConvertParamsDescriptors;

const Type BoolToColorConvertParams::StaticType(u"BoolToColorConvertParams", u"False/True colors",
                                                &ConvertParams::StaticType,
                                                [] { return static_cast<Object*>(new BoolToColorConvertParams()); },
                                                D::table, std::size(D::table));

ColorId BoolToColorConvertParams::Convert(const bool& value) const
{
    return value ? _colorWhenTrue : _colorWhenFalse;
}

// With both colours equal, that colour reads back as true.
void BoolToColorConvertParams::ConvertBack(const ColorId& value, bool& source) const
{
    // Only the true colour is compared: with the defaults, 4 gives true, while 16 and an unrelated
    // 22 both give false.
    source = value == _colorWhenTrue;
}

void BoolToColorConvertParams::SetColorWhenFalse(ColorId color)
{
    D::colorWhenFalsePD.SetValue(this, color);
}

void BoolToColorConvertParams::SetColorWhenTrue(ColorId color)
{
    D::colorWhenTruePD.SetValue(this, color);
}

} // namespace Drawing
