/*
 * Holds bool, float and string values that can be edited as properties, parsed from text, written
 * to a binding or applied to a retain service. ApplyTo finds the service's entry by key and value
 * type, passes the entry's current value to AppliedValue and stores the result through the entry's
 * SetValue. Bool and string values simply replace the entry's value, while the float one combines
 * both numbers by its selected operation. Changes go through the static descriptors, so parsing,
 * applying and direct setting share one path.
 */
#include "DrawingD2D/WindowsUserActions/TypedRetainValue.h"

#include <cmath>
#include <type_traits>

#include "DrawingD2D/ILocalRetainService.h"
#include "DrawingLib/Bindings/BindingTargetValue.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

struct RetainValueDescriptors {
    static inline StaticValuePropertyDescriptor<BoolPDTraits> boolValuePD{
        u"Value", nullptr, nullptr, true, true, false,
        Members<&TypedRetainValue<BoolPDTraits>::GetValue, &TypedRetainValue<BoolPDTraits>::SetValue>{}};
    static inline StaticValuePropertyDescriptor<FloatPDTraits> floatValuePD{
        u"Value", nullptr, nullptr, true, true, 0.0f,
        Members<&TypedRetainValue<FloatPDTraits>::GetValue, &TypedRetainValue<FloatPDTraits>::SetValue>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> stringValuePD{
        u"Value", nullptr, nullptr, true, true, StringBuffer(u"(Value)"),
        Members<&TypedRetainValue<StringPDTraits>::GetValue, &TypedRetainValue<StringPDTraits>::SetValue>{}};
    static inline StaticValuePropertyDescriptor<SetFloatValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        Members<&FloatRetainValue::GetSetValueType, &FloatRetainValue::SetSetValueType>{}};

    static inline PropertyDescriptor* const boolTable[] = {&boolValuePD};
    static inline PropertyDescriptor* const floatTable[] = {&setValueTypePD, &floatValuePD};
    static inline PropertyDescriptor* const stringTable[] = {&stringValuePD};
};

using D = RetainValueDescriptors;

// Picks the "Value" descriptor for the traits at compile time. The last branch takes every
// remaining T as the string case, so a further traits type needs its own branch here.
template <typename T>
const StaticValuePropertyDescriptor<T>& ValuePD()
{
    if constexpr (std::is_same_v<T, BoolPDTraits>)
        return D::boolValuePD;
    else if constexpr (std::is_same_v<T, FloatPDTraits>)
        return D::floatValuePD;
    else
        return D::stringValuePD;
}

} // namespace

const Type BoolRetainValue::StaticType(
    u"BoolRetainValue", u"Bool Retain Value", &RetainValue::StaticType,
    [] { return static_cast<Object*>(new BoolRetainValue()); }, D::boolTable, std::size(D::boolTable));
const Type FloatRetainValue::StaticType(
    u"FloatRetainValue", u"Float Retain Value", &RetainValue::StaticType,
    [] { return static_cast<Object*>(new FloatRetainValue()); }, D::floatTable, std::size(D::floatTable));
const Type StringRetainValue::StaticType(
    u"StringRetainValue", u"String Retain Value", &RetainValue::StaticType,
    [] { return static_cast<Object*>(new StringRetainValue()); }, D::stringTable, std::size(D::stringTable));

template <typename T>
void TypedRetainValue<T>::WriteToBinding(const IBinding& binding) const
{
    WriteToBindingTarget<T>(binding, _value);
}

template <typename T>
void TypedRetainValue<T>::ApplyTo(ILocalRetainService& service) const
{
    // The cast gives null both for a missing entry and for one of another value type, and either
    // is skipped without an error.
    auto* entry = dynamic_cast<TypedRetainValue<T>*>(service.GetRetainValue(GetKey(), GetValueType()));
    if (entry != nullptr)
        entry->SetValue(AppliedValue(entry->GetValue()));
}

template <typename T>
bool TypedRetainValue<T>::AcceptsConvertParams(const ConvertParams* convertParams) const
{
    return dynamic_cast<const ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
}

// Bool and float values also accept descriptors of compatible types, whereas a string value needs
// a descriptor with exactly its own traits.
template <typename T>
bool TypedRetainValue<T>::AcceptsTargetPD(const PropertyDescriptor* descriptor) const
{
    if constexpr (std::is_same_v<T, BoolPDTraits>)
        return IsBoolCompatiblePD(descriptor);
    else if constexpr (std::is_same_v<T, FloatPDTraits>)
        return IsFloatCompatiblePD(descriptor);
    else
        return dynamic_cast<const TypedValuePropertyDescriptor<T>*>(descriptor) != nullptr;
}

template <typename T>
bool TypedRetainValue<T>::SetValueFromText(std::u16string_view text)
{
    // Parsing goes into a local first, so text that cannot be read leaves the stored value
    // untouched.
    ValueType value{};
    if (!T::FromString(text, value))
        return false;
    SetValue(value);
    return true;
}

template <typename T>
void TypedRetainValue<T>::SetValue(const ValueType& value)
{
    ValuePD<T>().SetIfChanged(this, _value, value);
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here. A new traits type needs a line of its own.
template class TypedRetainValue<BoolPDTraits>;
template class TypedRetainValue<FloatPDTraits>;
template class TypedRetainValue<StringPDTraits>;

void FloatRetainValue::SetSetValueType(_ENUM_SET_VARIABLE type)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, type);
}

// Here x is the entry's current value and v this object's operand, which stays unchanged. With x =
// 200 and v = 10, the operations give 10 for set, 210 and 190 by value, and 220 and 180 by
// percent.
float FloatRetainValue::AppliedValue(const float& x) const
{
    const float v = _value;
    switch (_setValueType) {
    case SetVariableValue:
        return v;
    case SetVariableIncrementByValue:
        return x + v;
    case SetVariableDecrementByValue:
        return x - v;
    // The percentage is taken of the entry's value, so an entry at 0 stays at 0 for any finite v.
    case SetVariableIncrementByPercent:
        return x * (v * 0.01f + 1.0f);
    case SetVariableDecrementByPercent:
        return x * (1.0f - v * 0.01f);
    case SetVariableToggle:
        // A digital toggle: 0 becomes 1, any other number 0; no value (NaN) stays as it is.
        if (std::isnan(x))
            return x;
        return x == 0.0f ? 1.0f : 0.0f;
    }
    // An operation outside the listed cases leaves the entry's value as it is.
    return x;
}

} // namespace Drawing::Windows
