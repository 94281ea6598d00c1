/*
 * Compares two floats and yields a Bool, and can also render the comparison as text. The five
 * inputs are published through descriptors whose table serves both the type registration and
 * IsInputProperty. Setters store through SetIfChanged on the matching descriptor, Compute
 * evaluates the current fields, and GetDisplayName builds its text from the same fields, but asks
 * a nested binding for its own name where an operand is bound.
 */
#include "DrawingLib/Bindings/ValueCompareBinding.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Bindings\\ValueCompareBinding");

namespace {

using FloatPD = StaticValuePropertyDescriptor<FloatPDTraits>;
using B = ValueCompareBinding;

struct ValueCompareBindingDescriptors {
    static inline FloatPD firstValuePD{
        u"FirstValue",
        u"The first value to compare. You would usually bind this to another thing, for example to a channel value.",
        nullptr, true, true, 0.0f, Members<&B::GetFirstValue, &B::SetFirstValue>{}};
    static inline FloatPD secondValuePD{
        u"SecondValue",
        u"The second value to compare. You can set this property to a fixed value, and you can also bind it to something else.",
        nullptr, true, true, 1.0f, Members<&B::GetSecondValue, &B::SetSecondValue>{}};
    static inline StaticValuePropertyDescriptor<ComparisonOperatorPDTraits> compareOperatorPD{
        u"CompareOperator",
        u"Select how the two values will be compared with each other. The CompareTolerance will be added to the second value when '<' is selected, when '>' is selected the tolerance will be subtracted.",
        nullptr, true, true, ComparisonEqual, Members<&B::GetCompareOperator, &B::SetCompareOperator>{}};
    static inline FloatPD compareTolerancePD{
        u"CompareTolerance",
        u"If the difference between the two values is lower than CompareTolerance, the outcome of the comparison is True.",
        nullptr, true, true, 0.5f, Members<&B::GetCompareTolerance, &B::SetCompareTolerance>{}};
    static inline StaticValuePropertyDescriptor<BoolPDTraits> invertConditionPD{
        u"InvertCondition", u"If this is True, the outcome of the comparison is inverted.", nullptr, true, true, false,
        Members<&B::GetInvertCondition, &B::SetInvertCondition>{}};

    // IsInputProperty searches this table too, so a property added here counts as an input of the
    // formula without further changes.
    static inline PropertyDescriptor* const table[] = {
        &firstValuePD, &secondValuePD, &compareOperatorPD, &compareTolerancePD, &invertConditionPD};
};

using D = ValueCompareBindingDescriptors;

} // namespace

const Type ValueCompareBinding::StaticType(u"ValueCompareBinding", u"Values Compare", &Binding::StaticType,
                                           [] { return static_cast<Object*>(new ValueCompareBinding()); },
                                           D::table, std::size(D::table));

const char16_t* ValueCompareBinding::GetDescription() const
{
    return u"Binds the property to the Bool outcome of a comparison.";
}

// Every comparison with a NaN operand is false before the inversion.
bool ValueCompareBinding::Compute() const
{
    bool outcome = false;
    switch (_compareOperator) {
    case ComparisonEqual: {
        const double difference = static_cast<double>(_firstValue) - _secondValue;
        // A tolerance of exactly zero still allows a difference below 0.001, so 1 and 1.0005 are
        // equal. Any other tolerance is used by magnitude and includes its limit: with 0.5, the
        // values 1.5 and 1 are equal, while 1.75 and 1 are not.
        if (_compareTolerance == 0.0f)
            outcome = std::fabs(difference) < 0.001;
        else
            outcome = std::fabs(static_cast<double>(_compareTolerance)) >= std::fabs(difference);
        break;
    }
    case ComparisonLess:
        // A positive tolerance widens the range that passes: with 0.5, 5 counts as less than 5
        // because 5 < 5.5. Unlike the equality case the sign matters here, so a negative tolerance
        // narrows the range.
        outcome = _firstValue < _secondValue + _compareTolerance;
        break;
    case ComparisonGreater:
        // Mirrors the case above: with 0.5, 5 counts as greater than 5 because 5 > 4.5. Equal
        // operands can therefore satisfy both operators.
        outcome = _firstValue > _secondValue - _compareTolerance;
        break;
    default:
        // If execution continues past the assertion, the outcome stays false and the inversion
        // below still applies.
        DRAWING_ASSERT(false, u"Not implemented.");
        break;
    }
    return _invertCondition ? !outcome : outcome;
}

bool ValueCompareBinding::IsInputProperty(const PropertyDescriptor* descriptor) const
{
    return std::find(std::begin(D::table), std::end(D::table), descriptor) != std::end(D::table);
}

void ValueCompareBinding::GetDisplayName(StringBuffer& out) const
{
    out.Clear();
    if (_invertCondition)
        out.Append(u"!(");
    // The name passed here is the key for finding a nested binding, so it must match the name of
    // the operand's descriptor. The tolerance does not appear in the text.
    AppendOperand(u"FirstValue", _firstValue, out);
    StringBuffer name;
    ComparisonOperatorPDTraits::ToString(_compareOperator, name);
    out.AppendFormat(u" %s ", name);
    AppendOperand(u"SecondValue", _secondValue, out);
    if (_invertCondition)
        out.Append(u")");
}

void ValueCompareBinding::AppendOperand(const char16_t* propertyName, float value, StringBuffer& out) const
{
    if (const Binding* operand = FindBinding(std::u16string_view(propertyName))) {
        // The nested name needs a buffer of its own, because a GetDisplayName such as the one
        // above clears its output first and would wipe the text already in out. Nesting repeats
        // the braces: an operand bound to an inverted 1 < 2 appears as "{!(1 < 2)}".
        StringBuffer name;
        operand->GetDisplayName(name);
        out.AppendFormat(u"{%s}", name);
    } else {
        out.AppendFormat(u"%g", static_cast<double>(value));
    }
}

void ValueCompareBinding::SetFirstValue(float value)
{
    D::firstValuePD.SetIfChanged(this, _firstValue, value);
}

void ValueCompareBinding::SetSecondValue(float value)
{
    D::secondValuePD.SetIfChanged(this, _secondValue, value);
}

void ValueCompareBinding::SetCompareOperator(ENUM_COMPARISON_OPERATOR value)
{
    D::compareOperatorPD.SetIfChanged(this, _compareOperator, value);
}

void ValueCompareBinding::SetCompareTolerance(float value)
{
    D::compareTolerancePD.SetIfChanged(this, _compareTolerance, value);
}

void ValueCompareBinding::SetInvertCondition(bool value)
{
    D::invertConditionPD.SetIfChanged(this, _invertCondition, value);
}

} // namespace Drawing
