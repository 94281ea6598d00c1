#pragma once

#include "DrawingD2D/WindowsUserActions/RetainValue.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Variables/SetValueType.h"

namespace Drawing::Windows {

// A retain value of the value traits T; its value is the property "Value".
template <typename T>
class TypedRetainValue : public RetainValue {
public:
    using ValueType = typename T::ValueType;

    void WriteToBinding(const IBinding& binding) const override;
    void ApplyTo(ILocalRetainService& service) const override;
    bool AcceptsConvertParams(const ConvertParams* convertParams) const override;
    bool AcceptsTargetPD(const PropertyDescriptor* descriptor) const override;
    const char16_t* GetValueTypeName() const override { return T::GetDataTypeName(); }
    bool SetValueFromText(std::u16string_view text) override;

    virtual ValueType GetValue() const { return _value; }
    // Nothing when equal by the type's equality (a NaN always changes); otherwise the notifications of
    // "Value" around the store.
    virtual void SetValue(const ValueType& value);

protected:
    explicit TypedRetainValue(ValueType initial) : _value(std::move(initial)) {}
    // The value this one gives an entry of the service that holds the given value.
    virtual ValueType AppliedValue(const ValueType&) const { return _value; }

    ValueType _value;
};

class BoolRetainValue : public TypedRetainValue<BoolPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    BoolRetainValue() : TypedRetainValue(false) {}
    RetainValueType GetValueType() const override { return BoolRetainValueType; }
};

// Applies its value by its "SetValueType" operation.
class FloatRetainValue : public TypedRetainValue<FloatPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    FloatRetainValue() : TypedRetainValue(0.0f) {}
    RetainValueType GetValueType() const override { return FloatRetainValueType; }

    _ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(_ENUM_SET_VARIABLE type);

protected:
    float AppliedValue(const float& entryValue) const override;

private:
    _ENUM_SET_VARIABLE _setValueType = SetVariableValue;
};

class StringRetainValue : public TypedRetainValue<StringPDTraits> {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }
    StringRetainValue() : TypedRetainValue(StringBuffer(u"(Value)")) {}
    RetainValueType GetValueType() const override { return StringRetainValueType; }
};

} // namespace Drawing::Windows
