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

protected:
    TypedVariableSeter();
    TypedVariableSeter(const TypedVariableSeter&) = default;

private:
    ValueType _value;
};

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
