/*
 * Maps a 32-bit number to one of two configurable flags and back, and registers both flags as
 * named properties. The descriptor struct describes each flag, and the static Type publishes those
 * descriptors with a factory. The setters write through the same descriptors rather than assigning
 * the members, while the two conversions only read them.
 */
#include "DrawingLib/ConvertParams/UInt32ToBoolConvertParams.h"

#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

struct UInt32ToBoolConvertParamsDescriptors {
    using C = UInt32ToBoolConvertParams;
    // The last flag before the member pointer equals the member's initializer in the header;
    // change both together.
    static inline StaticValuePropertyDescriptor<BoolPDTraits> valueWhenZeroPD{
        u"ValueWhenZero", nullptr, nullptr, true, true, false, {&C::_valueWhenZero}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> valueWhenNonZeroPD{
        u"ValueWhenNonZero", nullptr, nullptr, true, true, true, {&C::_valueWhenNonZero}};
    static inline PropertyDescriptor* const table[] = {&valueWhenZeroPD, &valueWhenNonZeroPD};
};

using D = UInt32ToBoolConvertParamsDescriptors;

const Type UInt32ToBoolConvertParams::StaticType(u"UInt32ToBoolConvertParams", u"Zero/NonZero Values",
                                                 &ConvertParams::StaticType,
                                                 [] { return static_cast<Object*>(new UInt32ToBoolConvertParams()); },
                                                 D::table, std::size(D::table));

bool UInt32ToBoolConvertParams::Convert(const uint32_t& value) const
{
    return value == 0 ? _valueWhenZero : _valueWhenNonZero;
}

void UInt32ToBoolConvertParams::ConvertBack(const bool& value, uint32_t& source) const
{
    // The original number is lost: with the default flags 7 converts to true, and true reads back
    // as 1.
    source = value == _valueWhenZero ? 0u : 1u;
}

void UInt32ToBoolConvertParams::SetValueWhenZero(bool value)
{
    D::valueWhenZeroPD.SetValue(this, value);
}

void UInt32ToBoolConvertParams::SetValueWhenNonZero(bool value)
{
    D::valueWhenNonZeroPD.SetValue(this, value);
}

} // namespace Drawing
