#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

#include "DrawingLib/Assert.h"
#include "DrawingLib/NetChangeWatch.h"
#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/ValueAccessor.h"
#include "DrawingLib/PropertyDescriptors/VisibilityCondition.h"

namespace Drawing {

// A property of a class, built once at start-up and listed in the class's Type record. Reading and
// writing cost one call through the accessor. Member and free setters compare and notify themselves; a
// field is written between the changing and changed notifications on every write, also when the value
// is unchanged, and without repainting.
template <typename T>
class StaticValuePropertyDescriptorBase : public TypedValuePropertyDescriptor<T> {
public:
    using ValueType = typename T::ValueType;

    StaticValuePropertyDescriptorBase(const char16_t* name, const char16_t* helpText, const char16_t* category,
                                      bool browsable, bool serializable, std::optional<ValueType> defaultValue,
                                      ValueAccessor<ValueType> accessor,
                                      std::span<const VisibilityCondition> conditions = {})
        : TypedValuePropertyDescriptor<T>(StringBuffer(name), helpText, category, browsable, serializable,
                                          std::move(defaultValue)),
          _accessor(accessor),
          _conditions(conditions.data()),
          _conditionCount(static_cast<uint32_t>(conditions.size()))
    {
    }

    // Final: GetPlainValueText reads through it directly.
    ValueType GetValue(const Object* object) const final
    {
        switch (_accessor.GetKind()) {
        case ValueAccessor<ValueType>::Kind::MemberFunctions:
        case ValueAccessor<ValueType>::Kind::FreeFunctions:
            return _accessor.Get(object);
        case ValueAccessor<ValueType>::Kind::Field:
            return object->*_accessor.GetField();
        }
        DRAWING_ASSERT(false, u"Not implemented.");
        throw std::runtime_error("Not implemented.");
    }

    // Reads through the accessor here, not through the virtual GetValue: the writers ask every property of
    // every object.
    PlainValue GetPlainValueText(const Object* object, char* out, char*& end) const final
    {
        return this->GetPlainText(StaticValuePropertyDescriptorBase::GetValue(object), out, end);
    }

    // Chosen by the accessor's kind once, so that the test is one read and one comparison. Numbers, flags and
    // enumerations compare with == (their traits' Equals), so the accessor's own test reads and compares in
    // the one call.
    ValuePropertyDescriptor::AtDefaultTest GetAtDefaultTest() const final
    {
        if (!this->_hasDefaultValue)
            return {};
        if (_accessor.GetKind() == ValueAccessor<ValueType>::Kind::Field)
            return {&IsFieldAtDefault, this, nullptr};
        if (const auto equals = _accessor.GetEqualsTest())
            return {equals, &_accessor, &this->_defaultValue};
        if (_accessor.GetPeek() != nullptr)
            return {&IsPeekedAtDefault, this, nullptr};
        return {&IsReadAtDefault, this, nullptr};
    }

    ValuePropertyDescriptor::PlainTextPut GetPlainTextPut() const final
    {
        if constexpr (requires(ValueType value, char* out) { T::ToPlainText(value, out); }) {
            if (_accessor.GetKind() == ValueAccessor<ValueType>::Kind::Field)
                return &PutFieldPlainText;
            if (_accessor.GetPeek() != nullptr)
                return &PutPeekedPlainText;
            return &PutReadPlainText;
        } else {
            return nullptr;
        }
    }

    // Final, and reached without a virtual call from a file's text: a drawing being read sets every value here.
    bool SetValueFromText(Object* object, std::u16string_view text) const final
    {
        ValueType value{};
        if (!T::FromString(text, value))
            return false;
        StaticValuePropertyDescriptorBase::SetValue(object, value);
        return true;
    }

    void SetValue(Object* object, const ValueType& value) const final
    {
        NetChangeWatch::NoteValueSet(object, *this);
        switch (_accessor.GetKind()) {
        case ValueAccessor<ValueType>::Kind::MemberFunctions:
        case ValueAccessor<ValueType>::Kind::FreeFunctions:
            _accessor.Set(object, value);
            return;
        case ValueAccessor<ValueType>::Kind::Field:
            this->RaiseValueChanging(object);
            object->*_accessor.GetField() = value;
            this->RaiseValueChanged(object);
            return;
        }
        DRAWING_ASSERT(false, u"Not implemented.");
    }

    // Not browsable with the flag clear; otherwise browsable while every condition holds.
    bool IsBrowsable(const Object* object) const override
    {
        if (!this->_browsable)
            return false;
        return AreVisibilityConditionsMet(object, {_conditions, _conditionCount});
    }

protected:
    static constexpr const char16_t* kDrawingAssertSource = PropertyDescriptorsHeaderSource;

private:
    static bool IsReadAtDefault(const void* descriptor, const void*, const Object* object)
    {
        const auto& self = *static_cast<const StaticValuePropertyDescriptorBase*>(descriptor);
        return T::Equals(self._accessor.Get(object), self._defaultValue);
    }

    static bool IsPeekedAtDefault(const void* descriptor, const void*, const Object* object)
    {
        const auto& self = *static_cast<const StaticValuePropertyDescriptorBase*>(descriptor);
        return T::Equals(*self._accessor.GetPeek()(object), self._defaultValue);
    }

    static bool IsFieldAtDefault(const void* descriptor, const void*, const Object* object)
    {
        const auto& self = *static_cast<const StaticValuePropertyDescriptorBase*>(descriptor);
        return T::Equals(object->*self._accessor.GetField(), self._defaultValue);
    }

    static char* PutReadPlainText(const ValuePropertyDescriptor& descriptor, const Object* object, char* out)
    {
        const auto& self = static_cast<const StaticValuePropertyDescriptorBase&>(descriptor);
        return T::ToPlainText(self._accessor.Get(object), out);
    }

    static char* PutPeekedPlainText(const ValuePropertyDescriptor& descriptor, const Object* object, char* out)
    {
        const auto& self = static_cast<const StaticValuePropertyDescriptorBase&>(descriptor);
        return T::ToPlainText(*self._accessor.GetPeek()(object), out);
    }

    static char* PutFieldPlainText(const ValuePropertyDescriptor& descriptor, const Object* object, char* out)
    {
        const auto& self = static_cast<const StaticValuePropertyDescriptorBase&>(descriptor);
        return T::ToPlainText(object->*self._accessor.GetField(), out);
    }

    ValueAccessor<ValueType> _accessor;
    const VisibilityCondition* _conditions;
    uint32_t _conditionCount;
};

} // namespace Drawing
