/*
 * Implements what the variable setters share: the stored value, its text form, the plain write and
 * the tie to an owner. Apply turns the value into text and hands it to the host under the
 * variable's group number name. The String setter uses that for its set operation, and
 * FindVariable when it must read the live text first. SetOwner comes before ClearOwner, and the
 * owner's data provider is attached and detached along with it.
 */
#include "DrawingLib/Variables/TypedVariableSeter.h"

#include <type_traits>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Exception.h"
#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/NumberText.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Variables/IVariable.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Variables\\TypedVariableSeter");

namespace {

// A String setter starts with the text (Text), a Float setter with 0 and a Bool setter with false.
template <typename T>
typename T::ValueType InitialValue()
{
    if constexpr (std::is_same_v<T, StringPDTraits>)
        return StringBuffer(u"(Text)");
    else
        return typename T::ValueType();
}

template <typename T>
struct SetterDescriptors {
    using S = TypedVariableSeter<T>;
    static inline StaticValuePropertyDescriptor<T> valuePD = StaticValuePropertyDescriptor<T>(
        u"Value", nullptr, nullptr, true, true, InitialValue<T>(), Members<&S::GetValue, &S::SetValue>{});
    static inline PropertyDescriptor* const table[] = {&valuePD};
};

} // namespace

template <>
const Type TypedVariableSeter<BoolPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr,
                                                        SetterDescriptors<BoolPDTraits>::table,
                                                        std::size(SetterDescriptors<BoolPDTraits>::table));
template <>
const Type TypedVariableSeter<FloatPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr,
                                                         SetterDescriptors<FloatPDTraits>::table,
                                                         std::size(SetterDescriptors<FloatPDTraits>::table));
template <>
const Type TypedVariableSeter<StringPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr,
                                                          SetterDescriptors<StringPDTraits>::table,
                                                          std::size(SetterDescriptors<StringPDTraits>::table));

// Reading the default from the descriptor keeps a new setter's value and the declared default the
// same.
template <typename T>
TypedVariableSeter<T>::TypedVariableSeter() : _value(SetterDescriptors<T>::valuePD.GetDefaultValue())
{
}

template <typename T>
void TypedVariableSeter<T>::SetValue(const ValueType& value)
{
    SetterDescriptors<T>::valuePD.SetIfChanged(this, _value, value);
}

StringBuffer VariableValueText(float value)
{
    StringBuffer text;
    FloatToShortText(value, text);
    return text;
}

// A bare text literal would choose this overload, because a pointer converts to bool ahead of any
// class type; wrap it in a StringBuffer first.
StringBuffer VariableValueText(bool value)
{
    return StringBuffer(value ? u"True" : u"False");
}

StringBuffer VariableValueText(const StringBuffer& value)
{
    return value;
}

template <typename T>
void TypedVariableSeter<T>::Apply(const RefCountedPtr<IVariable>& variable)
{
    // Does not look the variable up beforehand, so an unknown key is left for the host to deal
    // with.
    GetDrawingApplication()->WriteVariableValueByKey(variable->GetNameWithGroupNumber(), VariableValueText(_value));
}

template <typename T>
RefCountedPtr<IVariable> TypedVariableSeter<T>::FindVariable(const RefCountedPtr<IVariable>& variable,
                                                             const StringBuffer& name)
{
    // The lookup goes by the group number name, and the name argument serves the message only. For
    // Level in group 1, called Tanks, the String setter searches for 01.Level but reports
    // (Tanks.Level).
    RefCountedPtr<IVariable> found = GetDrawingApplication()->FindVariable(variable->GetNameWithGroupNumber());
    if (!found)
        throw Exception(StringBuffer::Formatted(u"(%s) variable is not existed.", name));
    return found;
}

template <typename T>
void TypedVariableSeter<T>::SetOwner(BindableObject* owner)
{
    // A setter that is already held must be cleared first, even when the same owner sets it again.
    DRAWING_ASSERT(_owner == nullptr, u"_owner == nullptr");
    DRAWING_ASSERT(owner != nullptr, u"owner != nullptr");
    _owner = owner;
    // An owner may have no data provider yet; then nothing is attached here.
    if (owner->GetDataProvider() != nullptr)
        AttachDataProvider(owner->GetDataProvider());
}

template <typename T>
void TypedVariableSeter<T>::ClearOwner(BindableObject* owner)
{
    DRAWING_ASSERT(_owner != nullptr, u"_owner != nullptr");
    DRAWING_ASSERT(_owner == owner, u"_owner == owner");
    // Detaches the provider that the owner has at this moment, so it must be the one the setter is
    // attached to.
    if (owner->GetDataProvider() != nullptr)
        DetachDataProvider(owner->GetDataProvider());
    // Lets a later SetOwner pass its assertion.
    _owner = nullptr;
}

template class TypedVariableSeter<BoolPDTraits>;
template class TypedVariableSeter<FloatPDTraits>;
template class TypedVariableSeter<StringPDTraits>;

} // namespace Drawing
