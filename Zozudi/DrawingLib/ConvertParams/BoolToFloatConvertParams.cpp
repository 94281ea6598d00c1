/*
 * Turns a bool into one of two floats and back. The floats are properties whose descriptors point
 * at the private fields; the setters write through those descriptors, and the conversions read the
 * fields.
 */
#include "DrawingLib/ConvertParams/BoolToFloatConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct BoolToFloatConvertParamsDescriptors {
    using C = BoolToFloatConvertParams;
    static inline StaticValuePropertyDescriptor<FloatPDTraits> floatValueWhenFalsePD{
        u"FloatValueWhenFalse", nullptr, nullptr, true, true, 0.0f, {&C::_floatValueWhenFalse}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> floatValueWhenTruePD{
        u"FloatValueWhenTrue", nullptr, nullptr, true, true, 1.0f, {&C::_floatValueWhenTrue}};
    static inline PropertyDescriptor* const table[] = {&floatValueWhenFalsePD, &floatValueWhenTruePD};
};

using D = BoolToFloatConvertParamsDescriptors;

// The factory makes an instance with the default values; AppendConvertParamsTypes uses it to ask a
// converter kind what it converts.
const Type BoolToFloatConvertParams::StaticType(u"BoolToFloatConvertParams", u"BoolToFloatConvertParams",
                                                &ConvertParams::StaticType,
                                                [] { return static_cast<Object*>(new BoolToFloatConvertParams()); },
                                                D::table, std::size(D::table));

float BoolToFloatConvertParams::Convert(const bool& value) const
{
    return value ? _floatValueWhenTrue : _floatValueWhenFalse;
}

// Anything but the false value is true, NaN included.
void BoolToFloatConvertParams::ConvertBack(const float& value, bool& source) const
{
    // With the defaults, 0.0 and -0.0 give false, and 0.5 gives true. If both floats are equal,
    // that value reads back as false, the opposite of the colour converter.
    source = !(value == _floatValueWhenFalse);
}

void BoolToFloatConvertParams::SetFloatValueWhenFalse(float value)
{
    // Set through the descriptor: a plain assignment to the field would bypass whatever SetValue
    // does besides storing the value.
    D::floatValueWhenFalsePD.SetValue(this, value);
}

void BoolToFloatConvertParams::SetFloatValueWhenTrue(float value)
{
    D::floatValueWhenTruePD.SetValue(this, value);
}

} // namespace Drawing
