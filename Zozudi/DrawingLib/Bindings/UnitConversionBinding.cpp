#include "DrawingLib/Bindings/UnitConversionBinding.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
using B = UnitConversionBinding;

FloatPD xPD(u"X", u"Input value.", nullptr, true, true, 0.0f, {&B::GetX, &B::SetX});
FloatPD aPD(u"A", u"Multiplier.", nullptr, true, true, 1.0f, {&B::GetA, &B::SetA});
FloatPD bPD(u"B", u"Adder.", nullptr, true, true, 0.0f, {&B::GetB, &B::SetB});

PropertyDescriptor* const unitConversionTable[] = {&xPD, &aPD, &bPD};

} // namespace

const Type UnitConversionBinding::StaticType(u"UnitConversionBinding", u"Unit Conversion Formula",
                                             &Binding::StaticType,
                                             [] { return static_cast<Object*>(new UnitConversionBinding()); },
                                             unitConversionTable, std::size(unitConversionTable));

const char16_t* UnitConversionBinding::GetDescription() const
{
    return u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
}

float UnitConversionBinding::Compute() const
{
    return static_cast<float>(static_cast<double>(_a) * _x + _b);
}

bool UnitConversionBinding::IsInputProperty(const PropertyDescriptor* descriptor) const
{
    return descriptor == &xPD || descriptor == &aPD || descriptor == &bPD;
}

void UnitConversionBinding::SetX(float value)
{
    xPD.SetIfChanged(this, _x, value);
}

void UnitConversionBinding::SetA(float value)
{
    aPD.SetIfChanged(this, _a, value);
}

void UnitConversionBinding::SetB(float value)
{
    bPD.SetIfChanged(this, _b, value);
}

} // namespace Drawing
