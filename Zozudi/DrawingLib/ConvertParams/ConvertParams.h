#pragma once

#include <string_view>
#include <vector>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/IClonable.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class Binding;
class PropertyDescriptor;
class ValuePropertyDescriptor;

// A value converter between a binding and the property it writes: turns values of the binding's type
// (the source) into the target property's type and back. At most one binding holds a converter; the
// binding attaches and detaches it with itself, so the converter's own parameters can be bound.
class ConvertParams : public BindableObject, public IClonable {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    ConvertParams() = default;
    // A copy has the source's bindings cloned and no owning binding.
    ConvertParams(const ConvertParams& other) : BindableObject(other) {}

    ConvertParams* Clone() const override = 0;

    // Whether the converter writes into properties of this descriptor's class.
    virtual bool CanConvertTo(const PropertyDescriptor* descriptor) const = 0;
    // The data type name of the source values ("Bool", "Float" ...).
    virtual const char16_t* GetSourceDataTypeName() const = 0;
    // A new exported property of the source type, owned by the caller: what a frame offers for a frame
    // binding that feeds its target through this converter.
    virtual ValuePropertyDescriptor* CreateExportedDescriptor(std::u16string_view name, Object* owner) const = 0;

    // The binding that holds the converter, or null; set and cleared by that binding only.
    Binding* GetOwningBinding() const noexcept { return _binding; }
    void SetOwningBinding(Binding* binding) noexcept { _binding = binding; }

private:
    Binding* _binding = nullptr;
};

// Appends every registered converter kind whose fresh instance the source accepts and which converts into
// the descriptor, in registration order; each test instance is released again.
template <typename Accepts>
void AppendConvertParamsTypes(std::vector<const Type*>& out, const PropertyDescriptor* descriptor, Accepts accepts)
{
    std::vector<const Type*> creatable;
    ConvertParams::StaticType.GetCreatableTypes(creatable);
    for (const Type* type : creatable) {
        RefCountedPtr<Object> instance(type->factory(), adoptRef);
        auto* convertParams = dynamic_cast<ConvertParams*>(instance.Get());
        if (convertParams != nullptr && accepts(convertParams) && convertParams->CanConvertTo(descriptor))
            out.push_back(type);
    }
}

} // namespace Drawing
