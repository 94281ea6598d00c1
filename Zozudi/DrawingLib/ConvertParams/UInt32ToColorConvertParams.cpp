/*
 * Maps a 32-bit number to one of two configurable colours and back, and registers both colours as
 * named properties. The static Type publishes the descriptor table with a factory whose objects
 * start with the member initializers. The setters write through the descriptors, and the
 * conversions read the members.
 */
#include "DrawingLib/ConvertParams/UInt32ToColorConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct UInt32ToColorConvertParamsDescriptors {
    using C = UInt32ToColorConvertParams;
    // The colour given here equals the member's initializer in the header; change both together.
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenZeroPD{
        u"ColorWhenZero", nullptr, nullptr, true, true, DefaultColorIds::NoAlarmGreen, {&C::_colorWhenZero}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenNonZeroPD{
        u"ColorWhenNonZero", nullptr, nullptr, true, true, DefaultColorIds::AlarmRed, {&C::_colorWhenNonZero}};
    static inline PropertyDescriptor* const table[] = {&colorWhenZeroPD, &colorWhenNonZeroPD};
};

using D = UInt32ToColorConvertParamsDescriptors;

const Type UInt32ToColorConvertParams::StaticType(u"UInt32ToColorConvertParams", u"Zero/NonZero colors",
                                                  &ConvertParams::StaticType,
                                                  [] { return static_cast<Object*>(new UInt32ToColorConvertParams()); },
                                                  D::table, std::size(D::table));

ColorId UInt32ToColorConvertParams::Convert(const uint32_t& value) const
{
    return value == 0 ? _colorWhenZero : _colorWhenNonZero;
}

// With both colours equal, that colour reads back as 0.
void UInt32ToColorConvertParams::ConvertBack(const ColorId& value, uint32_t& source) const
{
    // A colour that Convert never returns also counts as non-zero: with green for zero and red
    // otherwise, blue reads back as 1.
    source = value == _colorWhenZero ? 0u : 1u;
}

void UInt32ToColorConvertParams::SetColorWhenZero(ColorId color)
{
    D::colorWhenZeroPD.SetValue(this, color);
}

void UInt32ToColorConvertParams::SetColorWhenNonZero(ColorId color)
{
    D::colorWhenNonZeroPD.SetValue(this, color);
}

} // namespace Drawing
