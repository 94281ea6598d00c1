#include "DrawingLib/ConvertParams/BoolToColorConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct BoolToColorConvertParams::PropertyTable {
    using C = BoolToColorConvertParams;
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenFalse{
        u"ColorWhenFalse", nullptr, nullptr, true, true, DefaultColorIds::NoAlarmGreen, {&C::_colorWhenFalse}};
    static inline StaticValuePropertyDescriptor<ColorPDTraits> colorWhenTrue{
        u"ColorWhenTrue", nullptr, nullptr, true, true, DefaultColorIds::AlarmRed, {&C::_colorWhenTrue}};
    static inline PropertyDescriptor* const rows[] = {&colorWhenFalse, &colorWhenTrue};
};

const Type BoolToColorConvertParams::StaticType(u"BoolToColorConvertParams", u"False/True colors",
                                                &ConvertParams::StaticType,
                                                [] { return static_cast<Object*>(new BoolToColorConvertParams()); },
                                                PropertyTable::rows, std::size(PropertyTable::rows));

ColorId BoolToColorConvertParams::Convert(const bool& value) const
{
    return value ? _colorWhenTrue : _colorWhenFalse;
}

// With both colours equal, that colour reads back as true.
void BoolToColorConvertParams::ConvertBack(const ColorId& value, bool& source) const
{
    source = value == _colorWhenTrue;
}

void BoolToColorConvertParams::SetColorWhenFalse(ColorId color)
{
    PropertyTable::colorWhenFalse.SetValue(this, color);
}

void BoolToColorConvertParams::SetColorWhenTrue(ColorId color)
{
    PropertyTable::colorWhenTrue.SetValue(this, color);
}

} // namespace Drawing
