/*
 * Publishes three float inputs as properties and combines them into one float result. The
 * descriptors reach the fields through the getters and setters, and each setter passes its field
 * back to its own descriptor's SetIfChanged, so a direct call and a write through the property
 * take the same path. Compute only reads the fields and keeps no state between calls.
 */
#include "DrawingLib/Bindings/UnitConversionBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
using B = UnitConversionBinding;

struct UnitConversionBindingDescriptors {
    static inline FloatPD xPD{u"X", u"Input value.", nullptr, true, true, 0.0f, Members<&B::GetX, &B::SetX>{}};
    static inline FloatPD aPD{u"A", u"Multiplier.", nullptr, true, true, 1.0f, Members<&B::GetA, &B::SetA>{}};
    static inline FloatPD bPD{u"B", u"Adder.", nullptr, true, true, 0.0f, Members<&B::GetB, &B::SetB>{}};

    static inline PropertyDescriptor* const table[] = {&xPD, &aPD, &bPD};
};

using D = UnitConversionBindingDescriptors;

} // namespace

const Type UnitConversionBinding::StaticType(u"UnitConversionBinding", u"Unit Conversion Formula",
                                             &Binding::StaticType,
                                             [] { return static_cast<Object*>(new UnitConversionBinding()); },
                                             D::table, std::size(D::table));

const char16_t* UnitConversionBinding::GetDescription() const
{
    return u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
}

float UnitConversionBinding::Compute() const
{
    // The arithmetic runs in double and is rounded to float once, at the end. To map 4..20 onto
    // 0..100, set A to 6.25 and B to -25: X = 12 gives 75 - 25 = 50.
    return static_cast<float>(static_cast<double>(_a) * _x + _b);
}

bool UnitConversionBinding::IsInputProperty(const PropertyDescriptor* descriptor) const
{
    // Compares addresses, so a new input must be added here as well as to the table.
    return descriptor == &D::xPD || descriptor == &D::aPD || descriptor == &D::bPD;
}

void UnitConversionBinding::SetX(float value)
{
    D::xPD.SetIfChanged(this, _x, value);
}

void UnitConversionBinding::SetA(float value)
{
    D::aPD.SetIfChanged(this, _a, value);
}

void UnitConversionBinding::SetB(float value)
{
    D::bPD.SetIfChanged(this, _b, value);
}

} // namespace Drawing
