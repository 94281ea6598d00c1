#pragma once

#include <vector>

#include "DrawingLib/Bindings/Binding.h"
#include "DrawingLib/Bindings/IBindingToExportedPD.h"

namespace Drawing {

// Binds a property to a "Frame Property": when the drawing is shown in a frame, every distinct
// ExportedPropertyName becomes a property of that frame, which writes into the bound properties.
class FrameBinding : public Binding, public IBindingToExportedPD {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    FrameBinding() = default;
    // A copy keeps the exported name but is attached to no exported property.
    FrameBinding(const FrameBinding& other);
    FrameBinding* Clone() const override { return new FrameBinding(*this); }

    // "FrameProp <ExportedPropertyName>".
    void GetDisplayName(StringBuffer& out) const override;
    // The value type the binding needs: the converter's source type, else the target property's type.
    const char16_t* GetValueTypeName() const override;
    const char16_t* GetDescription() const override;
    // No converter first, then every converter kind that takes the target descriptor.
    void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                       const PropertyDescriptor* descriptor) const override;

    PropertyDescriptor* GetTargetPropertyDescriptor() const override { return Binding::GetTargetPropertyDescriptor(); }
    Object* GetTargetObject() const override { return Binding::GetTargetObject(); }
    ConvertParams* GetConvertParams() const override { return Binding::GetConvertParams(); }
    // Whether the exported property it is attached to can feed the target, directly or through the converter.
    bool IsActive() const override;

    void SetParentExportedPD(IExportedPD* descriptor) override;
    void ClearParentExportedPD(IExportedPD* descriptor) override;
    IExportedPD* GetParentExportedPD() const noexcept { return _parentExportedPD; }

    const StringBuffer& GetExportedPropertyName() const noexcept { return _exportedPropertyName; }
    void SetExportedPropertyName(const StringBuffer& name);

private:
    IExportedPD* _parentExportedPD = nullptr;
    StringBuffer _exportedPropertyName;
};

} // namespace Drawing
