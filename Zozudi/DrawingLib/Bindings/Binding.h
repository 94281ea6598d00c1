#pragma once

#include <vector>

#include "DrawingLib/Bindings/BindableObject.h"
#include "DrawingLib/Bindings/IBinding.h"
#include "DrawingLib/IClonable.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class ConvertParams;

// Ties one named property of one object (its target) to a source of values, optionally through a
// converter. Free after construction, cloning or removal; its target is set by the list that takes it.
// Abstract and registered without a type name: each kind registers its own record with this as base.
class Binding : public BindableObject, public IBinding, public IClonable {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    Binding() = default;
    // A copy has no target object, the source's target property name and a clone of its converter.
    Binding(const Binding& other);
    ~Binding() override;

    Binding* Clone() const override = 0;

    // The registered type name ("RangeFormulaBinding"), not the display name.
    void GetDisplayName(StringBuffer& out) const override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

    // A plain store, no notification; only the list that holds the binding sets it.
    virtual void SetTargetObject(Object* object) { _targetObject = object; }
    // The name of the value type the binding produces ("Float").
    virtual const char16_t* GetValueTypeName() const = 0;
    virtual void SetConvertParams(ConvertParams* convertParams);
    // One fixed sentence per kind.
    virtual const char16_t* GetDescription() const = 0;
    // The converters offered for the target descriptor; a null entry stands for no converter.
    virtual void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                               const PropertyDescriptor* descriptor) const = 0;

    // The target's descriptor of the target property name (a placeholder counts); requires a target.
    PropertyDescriptor* GetTargetPropertyDescriptor() const override;
    Object* GetTargetObject() const override { return _targetObject; }
    ConvertParams* GetConvertParams() const override { return _convertParams.Get(); }

    const StringBuffer& GetTargetPropertyName() const noexcept { return _targetPropertyName; }
    void SetTargetPropertyName(const StringBuffer& name);

private:
    friend class BindableObject;

    Object* _targetObject = nullptr;
    StringBuffer _targetPropertyName;
    RefCountedPtr<ConvertParams> _convertParams;
};

} // namespace Drawing
