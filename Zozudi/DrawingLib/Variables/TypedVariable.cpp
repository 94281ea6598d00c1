/*
 * Implements the Bool, Float and String variables from one template, and answers questions about
 * the variable classes as a group. Each variable keeps a current, a default and a retained value,
 * stored through separate descriptors; the current one also serves text access and bindings. A
 * variable creates its matching setter by searching the class records. The two functions at the
 * end search the records in the same way, making a temporary variable of each creatable class and
 * asking it.
 */
#include "DrawingLib/Variables/TypedVariable.h"

#include <type_traits>
#include <vector>

#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/Variables/TypedVariableSeter.h"
#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing {

namespace {

// A new variable's value, default and retained value alike.
template <typename T>
typename T::ValueType InitialValue()
{
    // Bool starts as true, although a Bool setter starts as false; Float starts at 0. The fields
    // and their descriptors both take this result, so a new variable stands at its descriptors'
    // defaults.
    if constexpr (std::is_same_v<T, BoolPDTraits>)
        return true;
    else
        return typename T::ValueType();
}

// Value is in no table: it is never listed nor written, and only names the value in notifications.
template <typename T>
struct VariableDescriptors {
    using V = TypedVariable<T>;
    static inline StaticValuePropertyDescriptor<T> valuePD = StaticValuePropertyDescriptor<T>(
        u"Value", nullptr, nullptr, true, true, InitialValue<T>(), Members<&V::GetValue, &V::SetValue>{});
    static inline StaticValuePropertyDescriptor<T> defaultValuePD = StaticValuePropertyDescriptor<T>(
        u"DefaultValue", nullptr, nullptr, true, true, InitialValue<T>(),
        Members<&V::GetDefaultValue, &V::SetDefaultValue>{});
    static inline StaticValuePropertyDescriptor<T> retainValuePD = StaticValuePropertyDescriptor<T>(
        u"RetainValue", nullptr, nullptr, false, true, InitialValue<T>(),
        Members<&V::GetRetainValue, &V::SetRetainValue>{});
    static inline PropertyDescriptor* const table[] = {&defaultValuePD, &retainValuePD};
};

template <typename T>
Object* Create()
{
    return new TypedVariable<T>();
}

} // namespace

// Naming MimicVariable as the base record, together with a factory, is what lets the search at the
// end of the file find these classes.
template <>
const Type TypedVariable<BoolPDTraits>::StaticType(u"BoolVariable", nullptr, &MimicVariable::StaticType,
                                                   &Create<BoolPDTraits>, VariableDescriptors<BoolPDTraits>::table,
                                                   std::size(VariableDescriptors<BoolPDTraits>::table));
template <>
const Type TypedVariable<FloatPDTraits>::StaticType(u"FloatVariable", nullptr, &MimicVariable::StaticType,
                                                    &Create<FloatPDTraits>, VariableDescriptors<FloatPDTraits>::table,
                                                    std::size(VariableDescriptors<FloatPDTraits>::table));
template <>
const Type TypedVariable<StringPDTraits>::StaticType(u"StringVariable", nullptr, &MimicVariable::StaticType,
                                                     &Create<StringPDTraits>,
                                                     VariableDescriptors<StringPDTraits>::table,
                                                     std::size(VariableDescriptors<StringPDTraits>::table));

namespace {

// Traits other than Bool and Float fall through to the String code. SystemVariable does not come
// this way: it passes its code 3 to the protected constructor.
template <typename T>
int32_t ValueTypeCode()
{
    if constexpr (std::is_same_v<T, BoolPDTraits>)
        return VariableValueTypeBool;
    else if constexpr (std::is_same_v<T, FloatPDTraits>)
        return VariableValueTypeFloat;
    else
        return VariableValueTypeString;
}

} // namespace

template <typename T>
TypedVariable<T>::TypedVariable() : TypedVariable(ValueTypeCode<T>())
{
}

template <typename T>
TypedVariable<T>::TypedVariable(int32_t valueType)
    : MimicVariable(valueType),
      _value(InitialValue<T>()),
      _defaultValue(InitialValue<T>()),
      _retainValue(InitialValue<T>())
{
}

template <typename T>
TypedValuePropertyDescriptor<T>& TypedVariable<T>::GetValuePD()
{
    return VariableDescriptors<T>::valuePD;
}

template <typename T>
void TypedVariable<T>::GetValueText(StringBuffer& out) const
{
    GetValuePD().GetValueText(this, out);
}

template <typename T>
void TypedVariable<T>::GetDefaultValueText(StringBuffer& out) const
{
    // Formats the field through the traits, because the value descriptor reads the current value
    // and not the default.
    T::ToString(_defaultValue, out);
}

template <typename T>
bool TypedVariable<T>::SetValueFromText(std::u16string_view text)
{
    return GetValuePD().SetValueFromText(this, text);
}

template <typename T>
bool TypedVariable<T>::IsValidValueText(std::u16string_view text) const
{
    // Parses into a scratch value that is then dropped, so checking a text neither changes the
    // variable nor notifies.
    ValueType value{};
    return T::FromString(text, value);
}

template <typename T>
IVariableSetter* TypedVariable<T>::CreateVariableSetter() const
{
    std::vector<const Type*> creatable;
    // Searches from the abstract setter record of the same traits, which has no factory itself.
    // Only the first class found is used, so registering a second setter class for these traits
    // can change which one is made.
    TypedVariableSeter<T>::StaticType.GetCreatableTypes(creatable);
    if (creatable.empty())
        return nullptr;
    // Takes over the factory's reference, so an object that turns out not to be a setter is
    // released on return.
    RefCountedPtr<Object> setter(creatable.front()->factory(), adoptRef);
    auto* asSetter = dynamic_cast<IVariableSetter*>(setter.Get());
    if (asSetter != nullptr)
        asSetter->AddRef();
    return asSetter;
}

template <typename T>
bool TypedVariable<T>::AcceptsConvertParams(ConvertParams* convertParams) const
{
    // The parameters fit when they implement the source interface for exactly these traits; a null
    // pointer gives false.
    return dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
}

template <typename T>
bool TypedVariable<T>::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    // Bool and Float leave the choice to helpers that can take in more than one descriptor type,
    // while String needs a descriptor typed with the String traits itself.
    if constexpr (std::is_same_v<T, BoolPDTraits>)
        return IsBoolCompatiblePD(descriptor);
    else if constexpr (std::is_same_v<T, FloatPDTraits>)
        return IsFloatCompatiblePD(descriptor);
    else
        return dynamic_cast<const TypedValuePropertyDescriptor<StringPDTraits>*>(descriptor) != nullptr;
}

template <typename T>
void TypedVariable<T>::WriteToBinding(const IBinding& binding) const
{
    // Bindings receive the current value, not the default or the retained one.
    WriteToBindingTarget<T>(binding, _value);
}

template <typename T>
void TypedVariable<T>::SetValue(const ValueType& value)
{
    // Stores the current value only. The default and the retained value have their own setters,
    // and none of the three copies into another.
    VariableDescriptors<T>::valuePD.SetIfChanged(this, _value, value);
}

template <typename T>
void TypedVariable<T>::SetDefaultValue(const ValueType& value)
{
    VariableDescriptors<T>::defaultValuePD.SetIfChanged(this, _defaultValue, value);
}

template <typename T>
void TypedVariable<T>::SetRetainValue(const ValueType& value)
{
    VariableDescriptors<T>::retainValuePD.SetIfChanged(this, _retainValue, value);
}

// The member bodies are in this file, so other files can link only to the instantiations made
// here. Further traits would need a StaticType definition above as well as a line here.
template class TypedVariable<BoolPDTraits>;
template class TypedVariable<FloatPDTraits>;
template class TypedVariable<StringPDTraits>;

// Each creatable class answers through a fresh instance, in registration order.
template <typename Test>
bool AnyCreatableVariable(Test test)
{
    std::vector<const Type*> creatable;
    MimicVariable::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        // The questions are virtual methods, so an object is needed to ask them; it is released at
        // the end of each pass.
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        auto* variable = dynamic_cast<IVariable*>(instance.Get());
        if (variable != nullptr && test(*variable))
            return true;
    }
    // Also the answer when no variable class is creatable.
    return false;
}

// One accepting class is enough: if Bool refuses and Float accepts, the result is true.
bool VariableTypesAcceptConvertParams(ConvertParams* convertParams)
{
    return AnyCreatableVariable([&](const IVariable& v) { return v.AcceptsConvertParams(convertParams); });
}

bool VariableTypesAcceptTargetPD(const PropertyDescriptor* descriptor)
{
    return AnyCreatableVariable([&](const IVariable& v) { return v.CanWriteDirectly(descriptor); });
}

} // namespace Drawing
