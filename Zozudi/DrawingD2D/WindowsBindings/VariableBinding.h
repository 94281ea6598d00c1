#pragma once

#include <vector>

#include "DrawingD2D/WindowsBindings/IVariableBinding.h"
#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingLib/Bindings/IFormulaBinding.h"
#include "DrawingLib/Bindings/NonFrameBinding.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing::Windows {

// Shows a mimic variable's live value in its target property. The bound variable ("Variable") is saved
// with the binding; while attached the binding is registered with the application's variable manager and
// writes each value that manager delivers for a variable of the same key.
class VariableBinding : public NonFrameBinding, public IVariableBinding, public IFormulaBinding {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    VariableBinding();
    // A copy shares the variable and the manager.
    VariableBinding(const VariableBinding&) = default;
    VariableBinding* Clone() const override { return new VariableBinding(*this); }

    // "Variable: Pump", or "No Variable".
    void GetDisplayName(StringBuffer& out) const override;
    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;
    void SetTargetObject(Object* object) override;
    const char16_t* GetValueTypeName() const override;
    const char16_t* GetDescription() const override;
    void GetSuitableConvertParamsTypes(std::vector<const Type*>& out,
                                       const PropertyDescriptor* descriptor) const override;
    bool IsActive() const override;

    const ObjectPropertyDescriptor* GetVariablePropertyDescriptor() const override;

    // Writes the manager's present value of the variable.
    void Start() override;
    void Stop() override {}

    // The binding's checks: the variable's own, or without one whether any variable class would pass.
    bool AcceptsConvertParams(ConvertParams* convertParams) const;
    bool CanWriteDirectly(const PropertyDescriptor* descriptor) const;

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    // Also fits the converter to the variable.
    void SetVariable(IVariable* variable);

private:
    static void AfterVariableWritten(void* context, IVariableManager* sender, IVariable* const& variable);

    RefCountedPtr<IVariable> _variable;
    IVariableManager* _manager; // the application's; none outside a runtime host
};

} // namespace Drawing::Windows
