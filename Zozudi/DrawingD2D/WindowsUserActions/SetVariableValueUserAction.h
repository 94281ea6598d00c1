#pragma once

#include "DrawingLib/RefCountedPtr.h"
#include "DrawingLib/UserActions/UserAction.h"
#include "DrawingLib/Variables/IVariable.h"
#include "DrawingLib/Variables/IVariableSetter.h"

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

// What the set-variable-value actions share: the mimic variable they change ("Variable", held by reference,
// addressed by the host through its key) and the setters the button and check-box actions own. No record of
// its own: each action lists the Variable descriptor in its table.
class SetVariableValueUserAction : public UserAction {
public:
    static PropertyDescriptor& GetVariablePD();

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

    // "Set Variable: <name> to value", or "No Target Variable" without a variable.
    void GetDisplayName(StringBuffer& out) const override;

protected:
    SetVariableValueUserAction() = default;
    SetVariableValueUserAction(const SetVariableValueUserAction&) = default;

    // After the variable changed, with the one it replaced.
    virtual void OnVariableChanged(IVariable* oldVariable);
    // The display text's format, "%s" taking the variable's name.
    virtual const char16_t* GetDisplayFormat() const { return u"Set Variable: %s to value"; }

    // A setter held by the action: the old one leaves (its owner cleared), the new one enters with this
    // action as owner, between the property's notifications.
    void ReplaceSetter(RefCountedPtr<IVariableSetter>& slot, IVariableSetter* setter, PropertyDescriptor& descriptor);
    // A copy of the setter, owned by this action (a clone's own).
    RefCountedPtr<IVariableSetter> CopySetter(const RefCountedPtr<IVariableSetter>& setter);
    // Setters follow the action's data provider: attached after it, detached before it.
    static void AttachSetter(IVariableSetter* setter, IDataProvider* provider);
    static void DetachSetter(IVariableSetter* setter, IDataProvider* provider);

private:
    RefCountedPtr<IVariable> _variable;
};

// The variable classes a "Variable" property offers, and the setter classes of the setter properties.
void GetVariableTypes(const Object* object, std::vector<const Type*>& types);
void GetVariableSetterTypes(const Object* object, std::vector<const Type*>& types);

} // namespace Drawing::Windows
