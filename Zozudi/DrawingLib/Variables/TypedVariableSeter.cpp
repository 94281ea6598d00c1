#include "DrawingLib/Variables/TypedVariableSeter.h"

#include <type_traits>

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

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
        u"Value", nullptr, nullptr, true, true, InitialValue<T>(), {&S::GetValue, &S::SetValue});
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

template <typename T>
TypedVariableSeter<T>::TypedVariableSeter() : _value(SetterDescriptors<T>::valuePD.GetDefaultValue())
{
}

template <typename T>
void TypedVariableSeter<T>::SetValue(const ValueType& value)
{
    SetterDescriptors<T>::valuePD.SetIfChanged(this, _value, value);
}

template class TypedVariableSeter<BoolPDTraits>;
template class TypedVariableSeter<FloatPDTraits>;
template class TypedVariableSeter<StringPDTraits>;

} // namespace Drawing
