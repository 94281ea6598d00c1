#include "DrawingLib/ConvertParams/BoolToFloatConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct BoolToFloatConvertParams::PropertyTable {
    using C = BoolToFloatConvertParams;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> floatValueWhenFalse{
        u"FloatValueWhenFalse", nullptr, nullptr, true, true, 0.0f, {&C::_floatValueWhenFalse}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> floatValueWhenTrue{
        u"FloatValueWhenTrue", nullptr, nullptr, true, true, 1.0f, {&C::_floatValueWhenTrue}};
    static inline PropertyDescriptor* const rows[] = {&floatValueWhenFalse, &floatValueWhenTrue};
};

const Type BoolToFloatConvertParams::StaticType(u"BoolToFloatConvertParams", u"BoolToFloatConvertParams",
                                                &ConvertParams::StaticType,
                                                [] { return static_cast<Object*>(new BoolToFloatConvertParams()); },
                                                PropertyTable::rows, std::size(PropertyTable::rows));

float BoolToFloatConvertParams::Convert(const bool& value) const
{
    return value ? _floatValueWhenTrue : _floatValueWhenFalse;
}

// Anything but the false value is true, NaN included.
void BoolToFloatConvertParams::ConvertBack(const float& value, bool& source) const
{
    source = !(value == _floatValueWhenFalse);
}

void BoolToFloatConvertParams::SetFloatValueWhenFalse(float value)
{
    PropertyTable::floatValueWhenFalse.SetValue(this, value);
}

void BoolToFloatConvertParams::SetFloatValueWhenTrue(float value)
{
    PropertyTable::floatValueWhenTrue.SetValue(this, value);
}

} // namespace Drawing
