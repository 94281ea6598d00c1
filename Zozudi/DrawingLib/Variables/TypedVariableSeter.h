#pragma once

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Variables/IVariableSetter.h"

namespace Drawing {

// The setter of variables of the value traits T, with the value it applies ("Value"). Its record has no
// type name; a variable finds the concrete setter of its value type as the first creatable class derived
// from it. The name is spelled as the system spells it.
template <typename T>
class TypedVariableSeter : public IVariableSetter {
public:
    using ValueType = typename T::ValueType;

    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    const ValueType& GetValue() const noexcept { return _value; }
    void SetValue(const ValueType& value);

    // Writes the value, in its text form, by the variable's key.
    void Apply(const RefCountedPtr<IVariable>& variable) override;
    void SetOwner(BindableObject* owner) override;
    void ClearOwner(BindableObject* owner) override;
    BindableObject* GetOwner() const noexcept { return _owner; }

protected:
    // The host's live variable of the variable's key; throws "(%s) variable is not existed." with the given
    // name when the host does not know the key.
    static RefCountedPtr<IVariable> FindVariable(const RefCountedPtr<IVariable>& variable, const StringBuffer& name);

    TypedVariableSeter();
    // A copy has no owner.
    TypedVariableSeter(const TypedVariableSeter& other) : IVariableSetter(other), _value(other._value) {}

private:
    ValueType _value;
    BindableObject* _owner = nullptr; // not counted: the owner holds the setter
};


// The text of a value handed to a variable: "%g" with "----" for NaN, "True" or "False", a text unchanged.
StringBuffer VariableValueText(float value);
StringBuffer VariableValueText(bool value);
StringBuffer VariableValueText(const StringBuffer& value);

template <>
const Type TypedVariableSeter<BoolPDTraits>::StaticType;
template <>
const Type TypedVariableSeter<FloatPDTraits>::StaticType;
template <>
const Type TypedVariableSeter<StringPDTraits>::StaticType;

extern template class TypedVariableSeter<BoolPDTraits>;
extern template class TypedVariableSeter<FloatPDTraits>;
extern template class TypedVariableSeter<StringPDTraits>;

} // namespace Drawing
