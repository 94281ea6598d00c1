#pragma once

#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/Symbols/Symbol.h"

namespace Drawing {

template <typename T>
class TypedValuePropertyDescriptor;

// A symbol holding a value of the value traits T; NaN ("----") while no value is known. Only the Double
// kind exists ("DoubleSymbol", value type code 4).
template <typename T>
class TypedSymbol : public Symbol {
public:
    using ValueType = typename T::ValueType;

    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    TypedSymbol();
    TypedSymbol(const TypedSymbol&) = default;

    void GetValueText(StringBuffer& out) const override;
    bool SetValueFromText(std::u16string_view text) override;
    bool IsValidValueText(std::u16string_view text) const override;
    bool AcceptsConvertParams(ConvertParams* convertParams) const override;
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const override;
    const char16_t* GetValueTypeName() const override { return T::GetDataTypeName(); }
    void WriteToBinding(const IBinding& binding) const override;

    const ValueType& GetValue() const noexcept { return _value; }
    void SetValue(const ValueType& value);

    // The descriptor that the value's change notifications carry; no class table lists it.
    static TypedValuePropertyDescriptor<T>& GetValuePD();

private:
    ValueType _value;
};

template <>
const Type TypedSymbol<DoublePDTraits>::StaticType;

extern template class TypedSymbol<DoublePDTraits>;

using DoubleSymbol = TypedSymbol<DoublePDTraits>;

} // namespace Drawing
