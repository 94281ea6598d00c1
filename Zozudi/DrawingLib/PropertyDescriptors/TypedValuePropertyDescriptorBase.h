#pragma once

#include <optional>
#include <string_view>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/PropertyDescriptors/ValuePropertyDescriptor.h"

namespace Drawing {

// A value descriptor over the traits T (BoolPDTraits, CoordPDTraits, an EnumPDTraits ...): the type's
// name, text form and equality come from T, the value from GetValue and SetValue.
template <typename T>
class TypedValuePropertyDescriptorBase : public ValuePropertyDescriptor {
public:
    using Traits = T;
    using ValueType = typename T::ValueType;

    // No default value: std::nullopt.
    TypedValuePropertyDescriptorBase(StringBuffer name, const char16_t* helpText, const char16_t* category,
                                     bool browsable, bool serializable, std::optional<ValueType> defaultValue)
        : ValuePropertyDescriptor(std::move(name), helpText, category, browsable, serializable,
                                  defaultValue.has_value()),
          _defaultValue(defaultValue ? std::move(*defaultValue) : ValueType())
    {
    }

    virtual ValueType GetValue(const Object* object) const = 0;
    virtual void SetValue(Object* object, const ValueType& value) const = 0;

    const char16_t* GetDataTypeName() const override { return T::GetDataTypeName(); }

    const EnumNameValuePair* GetEnumNameValuePairs() const override
    {
        if constexpr (requires { T::GetEnumNameValuePairs(); })
            return T::GetEnumNameValuePairs();
        else
            return nullptr;
    }

    // Final, as GetValueText: GetPlainValueText answers from the same traits.
    bool IsNonDefault(const Object* object) const final
    {
        DRAWING_ASSERT(_hasDefaultValue, u"_hasDefaultValue");
        return !T::Equals(GetValue(object), _defaultValue);
    }

    void ResetToDefault(Object* object) const override
    {
        DRAWING_ASSERT(_hasDefaultValue, u"_hasDefaultValue");
        if (_hasDefaultValue)
            SetValue(object, _defaultValue);
    }

    bool SetValueFromText(Object* object, std::u16string_view text) const override
    {
        ValueType value{};
        if (!T::FromString(text, value))
            return false;
        SetValue(object, value);
        return true;
    }

    void GetValueText(const Object* object, StringBuffer& text) const final { T::ToString(GetValue(object), text); }

    // The value is read once for both questions.
    PlainValue GetPlainValueText(const Object* object, char* out, char*& end) const override
    {
        return GetPlainText(GetValue(object), out, end);
    }

    // A new exported descriptor of this type for a frame; defined with the exported descriptors.
    ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view name, Object* owner) const override;

    const ValueType& GetDefaultValue() const noexcept { return _defaultValue; }

    // The body of a property setter: nothing when the value is unchanged by the type's equality (so a NaN
    // always changes); otherwise the changing notification, the store and the changed notification.
    // True when it stored, so that an element can repaint afterwards.
    bool SetIfChanged(Object* object, ValueType& field, const ValueType& value) const
    {
        NetChangeWatch::NoteValueSet(object, *this);
        if (T::Equals(field, value))
            return false;
        RaiseValueChanging(object);
        field = value;
        RaiseValueChanged(object);
        return true;
    }

protected:
    static constexpr const char16_t* kDrawingAssertSource = PropertyDescriptorsHeaderSource;

    // GetPlainValueText of a value read. Traits with a plain form give ToPlainText: the text of ToString at
    // out (room for PlainTextRoom bytes), or null where that text is not plain.
    PlainValue GetPlainText(const ValueType& value, char* out, char*& end) const
    {
        if (_hasDefaultValue && T::Equals(value, _defaultValue))
            return PlainValue::AtDefault;
        if constexpr (requires { T::ToPlainText(value, out); }) {
            end = T::ToPlainText(value, out);
            if (end != nullptr)
                return PlainValue::Written;
        }
        return PlainValue::NotPlain;
    }

    ValueType _defaultValue;
};

} // namespace Drawing
