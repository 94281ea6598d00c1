/*
 * Declares a comparison formula whose operands, operator, tolerance and inversion are all inputs,
 * so each of them can change the outcome. Its text form is derived from the same fields on request
 * and is not stored.
 */
#pragma once

#include "DrawingLib/Bindings/ComparisonOperator.h"
#include "DrawingLib/Bindings/FormulaBinding.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"

namespace Drawing {

// Writes the Bool outcome of comparing FirstValue with SecondValue, within a tolerance.
class ValueCompareBinding : public FormulaBinding<BoolPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ValueCompareBinding() = default;
    ValueCompareBinding(const ValueCompareBinding&) = default;
    ValueCompareBinding* Clone() const override { return new ValueCompareBinding(*this); }

    // The formula as text, a bound operand shown as "{display name of its binding}": "!(1 < 2)".
    void GetDisplayName(StringBuffer& out) const override;

    const char16_t* GetDescription() const override;
    bool Compute() const override;
    bool IsInputProperty(const PropertyDescriptor* descriptor) const override;

    float GetFirstValue() const noexcept { return _firstValue; }
    void SetFirstValue(float value);
    float GetSecondValue() const noexcept { return _secondValue; }
    void SetSecondValue(float value);
    ENUM_COMPARISON_OPERATOR GetCompareOperator() const noexcept { return _compareOperator; }
    void SetCompareOperator(ENUM_COMPARISON_OPERATOR value);
    float GetCompareTolerance() const noexcept { return _compareTolerance; }
    void SetCompareTolerance(float value);
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    void SetInvertCondition(bool value);

private:
    // Appends to out without clearing it, so GetDisplayName can put the operands and the operator
    // together in order. The value is used only when no binding is found for propertyName.
    void AppendOperand(const char16_t* propertyName, float value, StringBuffer& out) const;

    // The initial values here match the descriptors' defaults and must be kept in step with them.
    // A new binding yields false: 0 and 1 differ by 1, more than the tolerance of 0.5.
    float _firstValue = 0.0f;
    float _secondValue = 1.0f;
    ENUM_COMPARISON_OPERATOR _compareOperator = ComparisonEqual;
    float _compareTolerance = 0.5f;
    bool _invertCondition = false;
};

} // namespace Drawing
