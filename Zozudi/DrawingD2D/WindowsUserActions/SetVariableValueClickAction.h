#pragma once

#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"
#include "DrawingLib/UserActions/IButtonUserAction.h"

namespace Drawing::Windows {

// Applies its variable setter to its mimic variable.
class SetVariableValueClickAction : public SetVariableValueUserAction, public IButtonUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetVariableValueClickAction() = default;
    SetVariableValueClickAction(const SetVariableValueClickAction& other);
    SetVariableValueClickAction* Clone() const override { return new SetVariableValueClickAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

    IVariableSetter* GetVariableSetter() const noexcept { return _setter.Get(); }
    void SetVariableSetter(IVariableSetter* setter);

protected:
    // A variable of another value type brings a new setter of its own.
    void OnVariableChanged(IVariable* oldVariable) override;

private:
    RefCountedPtr<IVariableSetter> _setter;
};

} // namespace Drawing::Windows
