/*
 * Applies one stored retain value to the local retain service when the action runs. The value
 * lives in a single slot; the base class fills, renews and applies it, and reaches it through
 * GetHeldRetainValues to keep its key and data provider in step with the action.
 */
#include "DrawingD2D/WindowsUserActions/SetRetainValueClickAction.h"

#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = SetRetainValueClickAction;

void RetainValueTypes(const Object*, std::vector<const Type*>& types)
{
    RetainValue::StaticType.GetCreatableTypes(types);
}

TypedObjectPropertyDescriptor<RetainValue> retainValuePD(
    u"RetainValue", nullptr, nullptr, false, true, &RetainValueTypes,
    [](const Object* object) { return static_cast<const A*>(object)->GetRetainValue(); },
    [](Object* object, RetainValue* value) { static_cast<A*>(object)->SetRetainValue(value); });

// Type before value, since a changed type puts a fresh value in the slot and would throw away one
// set earlier.
PropertyDescriptor* const table[] = {&SetRetainValueUserAction::GetRetainValueTypePD(),
                                     &SetRetainValueUserAction::GetRetainKeyPD(), &retainValuePD};

} // namespace

const Type SetRetainValueClickAction::StaticType(
    u"SetRetainValueClickAction", u"Set Retain Value", nullptr, [] { return static_cast<Object*>(new A()); }, table,
    std::size(table));

// A new action holds a Float value under its key.
SetRetainValueClickAction::SetRetainValueClickAction()
{
    // The type's initial value raises no change, so the first value has to be made here; otherwise
    // the slot would stay empty and Execute would do nothing.
    RenewRetainValue(_retainValue, retainValuePD);
}

// A clone owns a copy of the value.
SetRetainValueClickAction::SetRetainValueClickAction(const SetRetainValueClickAction& other)
    : SetRetainValueUserAction(other),
      IButtonUserAction(other),
      _retainValue(CopyRetainValue(other._retainValue))
{
}

void SetRetainValueClickAction::SetRetainValue(RetainValue* value)
{
    ReplaceRetainValue(_retainValue, value, retainValuePD);
}

void SetRetainValueClickAction::OnRetainValueTypeChanged()
{
    RenewRetainValue(_retainValue, retainValuePD);
}

void SetRetainValueClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProject*)
{
    Apply(application, _retainValue);
}

} // namespace Drawing::Windows
