#pragma once

#include "DrawingLib/Assert.h"
#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/ConvertParams/ConvertParams.h"
#include "DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptor.h"

namespace Drawing {

// The base of every converter from source traits S to target traits D: a converter supplies Convert and
// ConvertBack; writing to and reading from the target descriptor is done here once.
template <typename S, typename D>
class TypedConvertParams : public ConvertParams, public ITypedSourceConvertParams<S> {
public:
    using SourceType = typename S::ValueType;
    using TargetType = typename D::ValueType;

    virtual TargetType Convert(const SourceType& value) const = 0;
    virtual void ConvertBack(const TargetType& value, SourceType& source) const = 0;

    // By descriptor class: a Coord descriptor is not a Float one, a TranslatableString not a String.
    bool CanConvertTo(const PropertyDescriptor* descriptor) const override { return AsTarget(descriptor) != nullptr; }

    const char16_t* GetSourceDataTypeName() const override { return S::GetDataTypeName(); }

    ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view name, Object* owner) const override
    {
        return new ExportedValuePropertyDescriptor<S>(name, owner);
    }

    void WriteToTarget(const PropertyDescriptor* targetDescriptor, Object* targetObject,
                       const SourceType& value) override
    {
        static constexpr const char16_t* kDrawingAssertSource = u"ConvertParams\\TypedConvertParams";
        const auto* target = AsTarget(targetDescriptor);
        DRAWING_ASSERT(target != nullptr, u"typedPD != nullptr");
        if (target != nullptr)
            target->SetValue(targetObject, Convert(value));
    }

    void ReadFromTarget(const PropertyDescriptor* targetDescriptor, const Object* targetObject,
                        SourceType& value) override
    {
        static constexpr const char16_t* kDrawingAssertSource = u"ConvertParams\\TypedConvertParams";
        const auto* target = AsTarget(targetDescriptor);
        DRAWING_ASSERT(target != nullptr, u"typedPD != nullptr");
        if (target != nullptr)
            ConvertBack(target->GetValue(targetObject), value);
    }

protected:
    TypedConvertParams() = default;
    TypedConvertParams(const TypedConvertParams&) = default;

private:
    static const TypedValuePropertyDescriptor<D>* AsTarget(const PropertyDescriptor* descriptor)
    {
        return dynamic_cast<const TypedValuePropertyDescriptor<D>*>(descriptor);
    }
};

} // namespace Drawing
