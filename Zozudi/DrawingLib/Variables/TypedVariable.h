#pragma once

#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Variables/MimicVariable.h"

namespace Drawing {

template <typename T>
class TypedValuePropertyDescriptor;

// A mimic variable holding a value of the value traits T (Bool, Float or String), with the default that
// the host starts from and the last value it retained. Only the default and the retained value are saved.
template <typename T>
class TypedVariable : public MimicVariable {
public:
    using Traits = T;
    using ValueType = typename T::ValueType;

    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TypedVariable();
    TypedVariable(const TypedVariable&) = default;

    void GetValueText(StringBuffer& out) const override;
    IVariableSetter* CreateVariableSetter() const override;
    bool SetValueFromText(std::u16string_view text) override;
    bool IsValidValueText(std::u16string_view text) const override;
    void GetDefaultValueText(StringBuffer& out) const override;
    bool AcceptsConvertParams(ConvertParams* convertParams) const override;
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const override;
    const char16_t* GetValueTypeName() const override { return T::GetDataTypeName(); }
    void WriteToBinding(const IBinding& binding) const override;

    const ValueType& GetValue() const noexcept { return _value; }
    void SetValue(const ValueType& value);
    const ValueType& GetDefaultValue() const noexcept { return _defaultValue; }
    void SetDefaultValue(const ValueType& value);
    const ValueType& GetRetainValue() const noexcept { return _retainValue; }
    void SetRetainValue(const ValueType& value);

    // The descriptor that the value's change notifications carry; no class table lists it.
    static TypedValuePropertyDescriptor<T>& GetValuePD();

protected:
    explicit TypedVariable(int32_t valueType);

private:
    ValueType _value;
    ValueType _defaultValue;
    ValueType _retainValue;
};

template <>
const Type TypedVariable<BoolPDTraits>::StaticType;
template <>
const Type TypedVariable<FloatPDTraits>::StaticType;
template <>
const Type TypedVariable<StringPDTraits>::StaticType;

extern template class TypedVariable<BoolPDTraits>;
extern template class TypedVariable<FloatPDTraits>;
extern template class TypedVariable<StringPDTraits>;

using BoolVariable = TypedVariable<BoolPDTraits>;
using FloatVariable = TypedVariable<FloatPDTraits>;
using StringVariable = TypedVariable<StringPDTraits>;

} // namespace Drawing
