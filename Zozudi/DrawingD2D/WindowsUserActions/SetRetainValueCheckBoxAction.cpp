/*
 * Gives a check box two retain values, one per state, and applies the one that fits the current
 * state. The base class does the shared work: it keeps the key and type, swaps values in the slots
 * with notifications, and applies a value to the service. This class supplies the two slots and
 * their descriptors, and answers a type change by renewing both.
 */
#include "DrawingD2D/WindowsUserActions/SetRetainValueCheckBoxAction.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/Elements/CheckBox.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

DRAWING_ASSERT_SOURCE(u"WindowsUserActions\\SetRetainValueCheckBoxAction");

namespace {

using A = SetRetainValueCheckBoxAction;

void RetainValueTypes(const Object*, std::vector<const Type*>& types)
{
    RetainValue::StaticType.GetCreatableTypes(types);
}

TypedObjectPropertyDescriptor<RetainValue> checkedPD(
    u"CheckedRetainValue", nullptr, nullptr, false, true, &RetainValueTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetCheckedRetainValue(); },
    [](Object* object, RetainValue* value) { static_cast<A*>(object)->SetCheckedRetainValue(value); });
TypedObjectPropertyDescriptor<RetainValue> uncheckedPD(
    u"UnCheckedRetainValue", nullptr, nullptr, false, true, &RetainValueTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetUnCheckedRetainValue(); },
    [](Object* object, RetainValue* value) { static_cast<A*>(object)->SetUnCheckedRetainValue(value); });

// The type stands ahead of the two values because setting a different type discards them: with a
// value set first and the type after it, the slot would end up with a fresh value instead.
PropertyDescriptor* const table[] = {&SetRetainValueUserAction::GetRetainValueTypePD(),
                                     &SetRetainValueUserAction::GetRetainKeyPD(), &checkedPD, &uncheckedPD};

} // namespace

const Type SetRetainValueCheckBoxAction::StaticType(
    u"SetRetainValueCheckBoxAction", u"Set Retain Value", nullptr, [] { return static_cast<Object*>(new A()); }, table,
    std::size(table));

// A new action holds two Float values under its key.
SetRetainValueCheckBoxAction::SetRetainValueCheckBoxAction()
{
    // In a constructor the call reaches this class's own override, not that of a class derived
    // from it.
    OnRetainValueTypeChanged();
}

// A clone owns copies of the values.
SetRetainValueCheckBoxAction::SetRetainValueCheckBoxAction(const SetRetainValueCheckBoxAction& other)
    : SetRetainValueUserAction(other),
      ICheckBoxUserAction(other),
      _checkedRetainValue(CopyRetainValue(other._checkedRetainValue)),
      _uncheckedRetainValue(CopyRetainValue(other._uncheckedRetainValue))
{
}

void SetRetainValueCheckBoxAction::SetCheckedRetainValue(RetainValue* value)
{
    ReplaceRetainValue(_checkedRetainValue, value, checkedPD);
}

void SetRetainValueCheckBoxAction::SetUnCheckedRetainValue(RetainValue* value)
{
    ReplaceRetainValue(_uncheckedRetainValue, value, uncheckedPD);
}

void SetRetainValueCheckBoxAction::OnRetainValueTypeChanged()
{
    RenewRetainValue(_checkedRetainValue, checkedPD);
    RenewRetainValue(_uncheckedRetainValue, uncheckedPD);
}

void SetRetainValueCheckBoxAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    // The owner has to be a CheckBox; for another element the cast gives null, which the assertion
    // tests.
    const auto* checkBox = dynamic_cast<CheckBox*>(GetOwner());
    DRAWING_ASSERT(checkBox != nullptr, u"checkBox != nullptr");
    // The chosen slot may be empty: Apply then does nothing.
    Apply(application, checkBox->GetChecked() ? _checkedRetainValue : _uncheckedRetainValue);
}

} // namespace Drawing::Windows
