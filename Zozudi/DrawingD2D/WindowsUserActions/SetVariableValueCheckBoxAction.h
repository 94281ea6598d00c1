/*
 * Pairs one variable with two owned setters, one for the checked state and one for the unchecked.
 * The base class holds the variable and calls OnVariableChanged from SetVariable once the new one
 * is in place, which is where the setter pair is renewed. Attaching and detaching a data provider
 * is overridden because the setters have to follow the action's provider.
 */
#pragma once

#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"
#include "DrawingLib/UserActions/ICheckBoxUserAction.h"

namespace Drawing::Windows {

// Applies the setter of the check box's state to its mimic variable.
class SetVariableValueCheckBoxAction : public SetVariableValueUserAction, public ICheckBoxUserAction {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SetVariableValueCheckBoxAction() = default;
    SetVariableValueCheckBoxAction(const SetVariableValueCheckBoxAction& other);
    SetVariableValueCheckBoxAction* Clone() const override { return new SetVariableValueCheckBoxAction(*this); }

    void Execute(IDrawingApplication* application, IPlayWindow* playWindow, IProject* project) override;

    void AttachDataProvider(IDataProvider* newDP) override;
    void DetachDataProvider(IDataProvider* oldDP) override;

    // Lends the pointer without adding a reference; a caller that keeps it past the next change of
    // setter must take its own.
    IVariableSetter* GetCheckedVariableSetter() const noexcept { return _checkedSetter.Get(); }
    void SetCheckedVariableSetter(IVariableSetter* setter);
    IVariableSetter* GetUnCheckedVariableSetter() const noexcept { return _uncheckedSetter.Get(); }
    void SetUnCheckedVariableSetter(IVariableSetter* setter);

protected:
    // Every new variable brings two new setters.
    void OnVariableChanged(IVariable* oldVariable) override;

private:
    RefCountedPtr<IVariableSetter> _checkedSetter;
    RefCountedPtr<IVariableSetter> _uncheckedSetter;
};

} // namespace Drawing::Windows
