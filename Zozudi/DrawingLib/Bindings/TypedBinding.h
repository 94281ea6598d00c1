#pragma once

#include <type_traits>
#include <vector>

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/BindingTargetValue.h"
#include "DrawingLib/Bindings/NonFrameBinding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "DrawingLib/PropertyDescriptors/BoolPDTraits.h"
#include "DrawingLib/PropertyDescriptors/DoublePDTraits.h"
#include "DrawingLib/PropertyDescriptors/FloatPDTraits.h"
#include "DrawingLib/PropertyDescriptors/NumericPDConversions.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

// A binding that produces values of the value traits T and writes them into its target, directly or
// through a converter whose source is T. Without a converter Float, Bool and UInt32 values also reach the
// other numeric types; every other type writes only into a descriptor of its own type.
template <typename T>
class TypedBinding : public NonFrameBinding {
public:
    using Traits = T;
    using ValueType = typename T::ValueType;

    const char16_t* GetValueTypeName() const override { return T::GetDataTypeName(); }

    virtual bool AcceptsConvertParams(ConvertParams* convertParams) const
    {
        return dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
    }

    virtual bool CanWriteDirectly(const PropertyDescriptor* descriptor) const
    {
        if constexpr (std::is_same_v<T, FloatPDTraits>)
            return IsFloatCompatiblePD(descriptor);
        else if constexpr (std::is_same_v<T, BoolPDTraits>)
            return IsBoolCompatiblePD(descriptor);
        else if constexpr (std::is_same_v<T, UInt32PDTraits>)
            return IsUInt32CompatiblePD(descriptor);
        else
            return dynamic_cast<const TypedValuePropertyDescriptor<T>*>(descriptor) != nullptr;
    }

    bool IsActive() const override
    {
        const PropertyDescriptor* target = GetTargetPropertyDescriptor();
        ConvertParams* convertParams = GetConvertParams();
        if (convertParams == nullptr)
            return CanWriteDirectly(target);
        return AcceptsConvertParams(convertParams) && convertParams->CanConvertTo(target);
    }

    void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                       const PropertyDescriptor* descriptor) const override
    {
        out.clear();
        if (CanWriteDirectly(descriptor))
            out.push_back(nullptr);
        AppendConvertParamsTypes(out, descriptor,
                                 [this](ConvertParams* convertParams) { return AcceptsConvertParams(convertParams); });
    }

    // The write path of every source of values; a value that does not fit the target is dropped.
    void SetValue(const ValueType& value) { WriteToBindingTarget<T>(*this, value); }

protected:
    TypedBinding() = default;
    TypedBinding(const TypedBinding&) = default;
};

} // namespace Drawing
