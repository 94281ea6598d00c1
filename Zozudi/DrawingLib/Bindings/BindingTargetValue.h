#pragma once

#include <type_traits>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/IBinding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

// The typed write path of a binding: nothing unless the binding is active; through the converter's source
// face over T when it has a converter, otherwise straight into the target. Typed bindings write through it,
// and so do the symbols and variables that the runtime's bindings ask to write their value.
template <typename T>
void WriteToBindingTarget(const IBinding& binding, const typename T::ValueType& value)
{
    static constexpr const char16_t* kDrawingAssertSource = u"Bindings\\Binding";
    if (!binding.IsActive())
        return;
    PropertyDescriptor* target = binding.GetTargetPropertyDescriptor();
    Object* object = binding.GetTargetObject();
    if (ConvertParams* convertParams = binding.GetConvertParams()) {
        auto* tscp = dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams);
        DRAWING_ASSERT(tscp != nullptr, u"tscp != nullptr");
        if (tscp != nullptr)
            tscp->WriteToTarget(target, object, value);
        return;
    }
    if constexpr (std::is_same_v<T, FloatPDTraits>)
        WriteFloatToNumericPD(target, object, value);
    else if constexpr (std::is_same_v<T, BoolPDTraits>)
        WriteBoolToNumericPD(target, object, value);
    else if constexpr (std::is_same_v<T, UInt32PDTraits>)
        WriteUInt32ToNumericPD(target, object, value);
    else if constexpr (std::is_same_v<T, DoublePDTraits>)
        WriteDoubleToNumericPD(target, object, value);
    else if (auto* typed = dynamic_cast<const TypedValuePropertyDescriptor<T>*>(target))
        typed->SetValue(object, value);
}

// The read-back of a binding: its target's value as a value of T, through the converter's source face or
// from the target with the numeric conversions. Nothing unless the binding is active, so a binding read
// from a file whose target does not fit leaves the value as it was.
template <typename T>
void ReadFromBindingTarget(const IBinding& binding, typename T::ValueType& value)
{
    static constexpr const char16_t* kDrawingAssertSource = u"Bindings\\Binding";
    if (!binding.IsActive())
        return;
    const PropertyDescriptor* target = binding.GetTargetPropertyDescriptor();
    const Object* object = binding.GetTargetObject();
    if (ConvertParams* convertParams = binding.GetConvertParams()) {
        auto* tscp = dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams);
        DRAWING_ASSERT(tscp != nullptr, u"tscp != nullptr");
        if (tscp != nullptr)
            tscp->ReadFromTarget(target, object, value);
        return;
    }
    if constexpr (std::is_same_v<T, FloatPDTraits>)
        value = ReadFloatFromNumericPD(target, object);
    else if constexpr (std::is_same_v<T, BoolPDTraits>)
        value = ReadBoolFromNumericPD(target, object);
    else if constexpr (std::is_same_v<T, UInt32PDTraits>)
        value = ReadUInt32FromNumericPD(target, object);
    else if constexpr (std::is_same_v<T, DoublePDTraits>)
        value = ReadDoubleFromNumericPD(target, object);
    else if (auto* typed = dynamic_cast<const TypedValuePropertyDescriptor<T>*>(target))
        value = typed->GetValue(object);
}

} // namespace Drawing
