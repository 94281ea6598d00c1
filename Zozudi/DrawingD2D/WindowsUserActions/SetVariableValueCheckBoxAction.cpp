/*
 * Gives a check box two setters for one variable and, when run, applies a setter to it with regard
 * to the box's state. The base class keeps the variable; OnVariableChanged asks a new variable for
 * a fresh setter for each slot, so the setters suit the variable they act on. The setters are
 * attached to and detached from the data provider along with the action.
 */
#include "DrawingD2D/WindowsUserActions/SetVariableValueCheckBoxAction.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetVariableValueCheckBoxAction");

namespace {

using A = SetVariableValueCheckBoxAction;

TypedObjectPropertyDescriptor<IVariableSetter> checkedSetterPD(
    u"CheckedVariableSetter", u"The Setter is used when checkbox is checked", nullptr, true, true,
    &GetVariableSetterTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetCheckedVariableSetter(); },
    [](Object* object, IVariableSetter* setter) { static_cast<A*>(object)->SetCheckedVariableSetter(setter); });
TypedObjectPropertyDescriptor<IVariableSetter> uncheckedSetterPD(
    u"UnCheckedVariableSetter", u"The Setter is used when checkbox is unchecked", nullptr, true, true,
    &GetVariableSetterTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetUnCheckedVariableSetter(); },
    [](Object* object, IVariableSetter* setter) { static_cast<A*>(object)->SetUnCheckedVariableSetter(setter); });

// The variable stands ahead of the setters because OnVariableChanged replaces both: setters put in
// before the variable would be lost.
PropertyDescriptor* const table[] = {&SetVariableValueUserAction::GetVariablePD(), &checkedSetterPD,
                                     &uncheckedSetterPD};

} // namespace

// The record names UserAction as its base, although the class derives from
// SetVariableValueUserAction; the table above lists the inherited variable property itself.
const Type SetVariableValueCheckBoxAction::StaticType(
    u"SetVariableValueCheckBoxAction", u"Set Variable Value", &UserAction::StaticType,
    [] { return static_cast<Object*>(new A()); }, table, std::size(table));

// A clone owns copies of the setters.
SetVariableValueCheckBoxAction::SetVariableValueCheckBoxAction(const SetVariableValueCheckBoxAction& other)
    : SetVariableValueUserAction(other),
      ICheckBoxUserAction(other),
      _checkedSetter(CopySetter(other._checkedSetter)),
      _uncheckedSetter(CopySetter(other._uncheckedSetter))
{
}

void SetVariableValueCheckBoxAction::SetCheckedVariableSetter(IVariableSetter* setter)
{
    ReplaceSetter(_checkedSetter, setter, checkedSetterPD);
}

void SetVariableValueCheckBoxAction::SetUnCheckedVariableSetter(IVariableSetter* setter)
{
    ReplaceSetter(_uncheckedSetter, setter, uncheckedSetterPD);
}

// Works on GetVariable(), not on the argument, so the new variable has to be stored before this is
// called.
void SetVariableValueCheckBoxAction::OnVariableChanged(IVariable*)
{
    IVariable* variable = GetVariable();
    // Clearing the variable leaves both setters as they are.
    if (variable == nullptr)
        return;
    // Each slot gets a setter from a call of its own, so the two states can be set up apart.
    // adoptRef takes over the reference the call returns; addRef here would leave one too many.
    const RefCountedPtr<IVariableSetter> checked(variable->CreateVariableSetter(), adoptRef);
    SetCheckedVariableSetter(checked.Get());
    const RefCountedPtr<IVariableSetter> unchecked(variable->CreateVariableSetter(), adoptRef);
    SetUnCheckedVariableSetter(unchecked.Get());
}

void SetVariableValueCheckBoxAction::AttachDataProvider(IDataProvider* newDP)
{
    // The base goes first here and last in DetachDataProvider, so the setters' attachment lies
    // within that of the action.
    SetVariableValueUserAction::AttachDataProvider(newDP);
    AttachSetter(_checkedSetter.Get(), newDP);
    AttachSetter(_uncheckedSetter.Get(), newDP);
}

void SetVariableValueCheckBoxAction::DetachDataProvider(IDataProvider* oldDP)
{
    DetachSetter(_checkedSetter.Get(), oldDP);
    DetachSetter(_uncheckedSetter.Get(), oldDP);
    SetVariableValueUserAction::DetachDataProvider(oldDP);
}

void SetVariableValueCheckBoxAction::Execute(IDrawingApplication*, IPlayWindow*, IProject*)
{
    // Tested ahead of the owner: without a variable there is nothing to set, and the check box is
    // not needed.
    if (GetVariable() == nullptr)
        return;
    const auto* checkBox = dynamic_cast<CheckBox*>(GetOwner());
    DRAWING_ASSERT(checkBox != nullptr, u"checkBox != nullptr");
    // Holds a reference of its own during Apply, so the variable lives on even if the action lets
    // go of it meanwhile.
    const RefCountedPtr<IVariable> variable(GetVariable(), addRef);
    if (checkBox->GetChecked() && _checkedSetter)
        _checkedSetter->Apply(variable);
    else if (_uncheckedSetter)
        _uncheckedSetter->Apply(variable);
}

} // namespace Drawing::Windows
