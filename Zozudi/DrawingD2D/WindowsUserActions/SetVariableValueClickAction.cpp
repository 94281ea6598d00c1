/*
 * Runs one owned setter against the variable when the button is clicked. Assigning a variable
 * reaches OnVariableChanged through the base class, which may ask the variable for a fresh setter;
 * that setter goes through SetVariableSetter like one chosen by hand, so both raise the same
 * notifications. Execute needs the variable and the setter together and does nothing if either is
 * absent.
 */
#include "DrawingD2D/WindowsUserActions/SetVariableValueClickAction.h"

#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = SetVariableValueClickAction;

TypedObjectPropertyDescriptor<IVariableSetter> setterPD(
    u"VariableSetter", u"Variable Setter", nullptr, true, true, &GetVariableSetterTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetVariableSetter(); },
    [](Object* object, IVariableSetter* setter) { static_cast<A*>(object)->SetVariableSetter(setter); });

// A setter assigned before the first variable is replaced when that variable arrives, so code
// filling both properties must set Variable first.
PropertyDescriptor* const table[] = {&SetVariableValueUserAction::GetVariablePD(), &setterPD};

} // namespace

const Type SetVariableValueClickAction::StaticType(
    u"SetVariableValueClickAction", u"Set Variable Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new A()); }, table, std::size(table));

// A clone owns a copy of the setter.
SetVariableValueClickAction::SetVariableValueClickAction(const SetVariableValueClickAction& other)
    : SetVariableValueUserAction(other),
      IButtonUserAction(other),
      _setter(CopySetter(other._setter))
{
}

void SetVariableValueClickAction::SetVariableSetter(IVariableSetter* setter)
{
    ReplaceSetter(_setter, setter, setterPD);
}

void SetVariableValueClickAction::OnVariableChanged(IVariable* oldVariable)
{
    IVariable* variable = GetVariable();
    // With a variable of the same value type the present setter still fits and keeps its settings.
    // Clearing the variable also leaves the setter alone. With no old variable there is nothing to
    // compare, so a new setter is made even if one is already held.
    if (variable == nullptr || (oldVariable != nullptr && oldVariable->GetValueType() == variable->GetValueType()))
        return;
    // Takes over the reference that comes with the created setter; the slot adds its own, and this
    // one is released on return.
    const RefCountedPtr<IVariableSetter> setter(variable->CreateVariableSetter(), adoptRef);
    SetVariableSetter(setter.Get());
}

void SetVariableValueClickAction::AttachDataProvider(IDataProvider* newDP)
{
    SetVariableValueUserAction::AttachDataProvider(newDP);
    AttachSetter(_setter.Get(), newDP);
}

void SetVariableValueClickAction::DetachDataProvider(IDataProvider* oldDP)
{
    // Reverse order of attaching: the setter lets go while the base class is still attached.
    DetachSetter(_setter.Get(), oldDP);
    SetVariableValueUserAction::DetachDataProvider(oldDP);
}

void SetVariableValueClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // Wraps the raw pointer with an added reference, so the variable outlives the call even if the
    // action drops it meanwhile.
    if (GetVariable() != nullptr && _setter)
        _setter->Apply(RefCountedPtr<IVariable>(GetVariable(), addRef));
}

} // namespace Drawing::Windows
