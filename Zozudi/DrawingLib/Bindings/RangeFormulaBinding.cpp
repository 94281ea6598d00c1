/*
 * Computes a float by mapping an input value from one range onto another. The five numbers are
 * properties of the binding, so each can be a constant or be bound itself. While the binding is
 * started, a change notification for one of them makes the base class call Compute and write the
 * result to the target.
 */
#include "DrawingLib/Bindings/RangeFormulaBinding.h"

#include <algorithm>
#include <iterator>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
using B = RangeFormulaBinding;

struct RangeFormulaBindingDescriptors {
    // The defaults given to these descriptors repeat the member initializers in the class, and the
    // two have to stay equal.
    static inline FloatPD valuePD{
        u"Value", u"Input value.", nullptr, true, true, 0.0f, Members<&B::GetInputValue, &B::SetInputValue>{}};
    static inline FloatPD inRangeBeginPD{
        u"InRangeBegin", u"Begin of the input range.", nullptr, true, true, -100.0f,
        Members<&B::GetInRangeBegin, &B::SetInRangeBegin>{}};
    static inline FloatPD inRangeEndPD{
        u"InRangeEnd", u"End of the input range.", nullptr, true, true, 100.0f,
        Members<&B::GetInRangeEnd, &B::SetInRangeEnd>{}};
    static inline FloatPD outRangeBeginPD{
        u"OutRangeBegin", u"Beginning of the range of the converted value.", nullptr, true, true,
        -100.0f, Members<&B::GetOutRangeBegin, &B::SetOutRangeBegin>{}};
    static inline FloatPD outRangeEndPD{
        u"OutRangeEnd", u"End of the range of the converted value.", nullptr, true, true, 100.0f,
        Members<&B::GetOutRangeEnd, &B::SetOutRangeEnd>{}};

    // The table serves twice, as the registered property list and as the set of inputs for
    // IsInputProperty, so a descriptor added here also triggers a new computation.
    static inline PropertyDescriptor* const table[] = {
        &valuePD, &inRangeBeginPD, &inRangeEndPD, &outRangeBeginPD, &outRangeEndPD};
};

using D = RangeFormulaBindingDescriptors;

} // namespace

const Type RangeFormulaBinding::StaticType(u"RangeFormulaBinding", u"Range Formula", &Binding::StaticType,
                                           [] { return static_cast<Object*>(new RangeFormulaBinding()); },
                                           D::table, std::size(D::table));

const char16_t* RangeFormulaBinding::GetDescription() const
{
    return u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
}

// Single precision, unclamped; equal input bounds give an infinite or undefined value, written as it is.
float RangeFormulaBinding::Compute() const
{
    // With input range 0 to 100 and output range 20 to 40, the value 25 gives 25 * 20 / 100 + 20 =
    // 25, and 150 gives 50, beyond the output range. An output range of 40 to 20 runs backwards:
    // 25 gives 35.
    return (_value - _inRangeBegin) * (_outRangeEnd - _outRangeBegin) / (_inRangeEnd - _inRangeBegin) +
           _outRangeBegin;
}

bool RangeFormulaBinding::IsInputProperty(const PropertyDescriptor* descriptor) const
{
    // Descriptors are compared by address. Inherited properties such as the target property name
    // are not in this table, so changing them computes nothing.
    return std::find(std::begin(D::table), std::end(D::table), descriptor) != std::end(D::table);
}

void RangeFormulaBinding::SetInputValue(float value)
{
    D::valuePD.SetIfChanged(this, _value, value);
}

void RangeFormulaBinding::SetInRangeBegin(float value)
{
    D::inRangeBeginPD.SetIfChanged(this, _inRangeBegin, value);
}

void RangeFormulaBinding::SetInRangeEnd(float value)
{
    D::inRangeEndPD.SetIfChanged(this, _inRangeEnd, value);
}

void RangeFormulaBinding::SetOutRangeBegin(float value)
{
    D::outRangeBeginPD.SetIfChanged(this, _outRangeBegin, value);
}

void RangeFormulaBinding::SetOutRangeEnd(float value)
{
    D::outRangeEndPD.SetIfChanged(this, _outRangeEnd, value);
}

} // namespace Drawing
