/*
 * Implements a symbol that holds one typed value, with text conversion and change notification
 * going through a descriptor shared by all symbols of the kind. Parsing and type names come from
 * the traits T. The two free functions at the end ask about symbol kinds rather than one symbol:
 * they try an instance of each registered creatable kind, so they answer false until the types are
 * registered.
 */
#include "DrawingLib/Symbols/TypedSymbol.h"

#include <limits>

#include "DrawingLib/Bindings/TypedBinding.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

// Only numbers have symbols: value type code 4, NaN while unknown.
constexpr int32_t NumberSymbolValueType = 4;

// Value is in no table: it is never listed nor written, and only names the value in notifications.
template <typename T>
struct TypedSymbolDescriptors {
    using S = TypedSymbol<T>;
    static inline StaticValuePropertyDescriptor<T> valuePD = StaticValuePropertyDescriptor<T>(
        u"Value", nullptr, nullptr, true, true, std::numeric_limits<typename T::ValueType>::quiet_NaN(),
        Members<&S::GetValue, &S::SetValue>{});
};

} // namespace

template <>
const Type TypedSymbol<DoublePDTraits>::StaticType(
    u"DoubleSymbol", nullptr, &Symbol::StaticType, [] { return static_cast<Object*>(new DoubleSymbol()); }, nullptr, 0);

template <typename T>
TypedSymbol<T>::TypedSymbol() : Symbol(NumberSymbolValueType), _value(std::numeric_limits<ValueType>::quiet_NaN())
{
}

template <typename T>
TypedValuePropertyDescriptor<T>& TypedSymbol<T>::GetValuePD()
{
    return TypedSymbolDescriptors<T>::valuePD;
}

template <typename T>
void TypedSymbol<T>::SetValue(const ValueType& value)
{
    // Goes through the shared descriptor because the change notifications carry it.
    TypedSymbolDescriptors<T>::valuePD.SetIfChanged(this, _value, value);
}

template <typename T>
bool TypedSymbol<T>::CanWriteDirectly(const PropertyDescriptor* descriptor) const
{
    return IsDoubleCompatiblePD(descriptor);
}

template <typename T>
void TypedSymbol<T>::GetValueText(StringBuffer& out) const
{
    GetValuePD().GetValueText(this, out);
}

template <typename T>
bool TypedSymbol<T>::SetValueFromText(std::u16string_view text)
{
    return GetValuePD().SetValueFromText(this, text);
}

template <typename T>
bool TypedSymbol<T>::IsValidValueText(std::u16string_view text) const
{
    // Parses into a local, so checking a text leaves the symbol's value alone.
    ValueType value{};
    return T::FromString(text, value);
}

template <typename T>
bool TypedSymbol<T>::AcceptsConvertParams(ConvertParams* convertParams) const
{
    // The cast yields null, and so false, for null parameters as well as for those of another
    // source type.
    return dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
}

template <typename T>
void TypedSymbol<T>::WriteToBinding(const IBinding& binding) const
{
    WriteToBindingTarget<T>(binding, _value);
}

// The header declares this instantiation extern and the member bodies are visible only here, so
// another traits type needs its own line.
template class TypedSymbol<DoublePDTraits>;

namespace {

// Each creatable class answers through a fresh instance, in registration order.
template <typename Test>
bool AnyCreatableSymbol(Test test)
{
    std::vector<const Type*> creatable;
    Symbol::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        // Adopts the new object's first reference instead of adding one, so each instance is
        // released at the end of its iteration.
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        auto* symbol = dynamic_cast<ISymbol*>(instance.Get());
        if (symbol != nullptr && test(*symbol))
            return true;
    }
    return false;
}

} // namespace

bool SymbolTypesAcceptConvertParams(ConvertParams* convertParams)
{
    return AnyCreatableSymbol([&](const ISymbol& s) { return s.AcceptsConvertParams(convertParams); });
}

bool SymbolTypesAcceptTargetPD(const PropertyDescriptor* descriptor)
{
    return AnyCreatableSymbol([&](const ISymbol& s) { return s.CanWriteDirectly(descriptor); });
}

} // namespace Drawing
