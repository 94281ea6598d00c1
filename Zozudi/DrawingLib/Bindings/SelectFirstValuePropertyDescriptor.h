#pragma once

#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing {

// An input of a select-first binding: a descriptor owned by one binding that is itself the storage of the
// property's value. Writing compares with the stored value by the traits' equality (a NaN always differs)
// and notifies the binding only on a change, which is what drives the formula.
template <typename T>
class SelectFirstValuePropertyDescriptor : public TypedValuePropertyDescriptor<T> {
public:
    using ValueType = typename T::ValueType;

    SelectFirstValuePropertyDescriptor(StringBuffer name, const char16_t* helpText, const ValueType& defaultValue)
        : TypedValuePropertyDescriptor<T>(std::move(name), helpText, nullptr, true, true, defaultValue),
          _value(defaultValue)
    {
    }

    // A descriptor with the same name, help text, flags, default and current value.
    SelectFirstValuePropertyDescriptor* Copy() const
    {
        auto* copy = new SelectFirstValuePropertyDescriptor(this->_name, this->_helpText, this->_defaultValue);
        copy->_value = _value;
        return copy;
    }

    ValueType GetValue(const Object*) const override { return _value; }

    void SetValue(Object* object, const ValueType& value) const override
    {
        this->SetIfChanged(object, _value, value);
    }

private:
    mutable ValueType _value;
};

} // namespace Drawing
