/*
 * Writes a typed date or time, handed over as a number, to the variable the action refers to. The
 * reference is a counted pointer that SetVariable swaps between two notifications. WriteValue
 * passes it, with the number as text, to the variable manager of the host application.
 */
#include "DrawingD2D/WindowsUserActions/SetDateTimeToVariableTEA.h"

#include "DrawingD2D/WindowsBindings/IVariableManager.h"
#include "DrawingD2D/WindowsUserActions/SetVariableValueUserAction.h"
#include "DrawingD2D/WindowsUserActions/UserActionHost.h"
#include "DrawingLib/PropertyDescriptors/TypedObjectPropertyDescriptor.h"

namespace Drawing::Windows {

namespace {

using A = SetDateTimeToVariableTEA;

struct Descriptors {
    static inline TypedObjectPropertyDescriptor<IVariable> variablePD{
        u"Variable", nullptr, nullptr, true, true, &GetVariableTypes,
        [](const Object* object) { return static_cast<const A*>(object)->GetVariable(); },
        [](Object* object, IVariable* variable) { static_cast<A*>(object)->SetVariable(variable); }};
    static inline PropertyDescriptor* const table[] = {&variablePD};
};

using D = Descriptors;

} // namespace

const Type SetDateTimeToVariableTEA::StaticType(
    u"SetDateTimeToVariableTEA", u"Set Date/Time to Variable value", &SetDateTimeTEABase::StaticType,
    [] { return static_cast<Object*>(new SetDateTimeToVariableTEA()); }, D::table, std::size(D::table));

void SetDateTimeToVariableTEA::SetVariable(IVariable* variable)
{
    // Compares identity, not content: another object that describes the same variable still counts
    // as a change.
    if (variable == _variable.Get())
        return;
    const EventArgs args{&D::variablePD, -1, -1};
    OnPropertyChanging(args);
    // addRef takes a reference of the action's own, so the caller keeps the one it has; null
    // leaves the action without a variable.
    _variable = RefCountedPtr<IVariable>(variable, addRef);
    OnPropertyChanged(args);
}

// The manager's refusal passes on to the text box.
void SetDateTimeToVariableTEA::WriteValue(IDrawingApplication* application, uint32_t value)
{
    if (!_variable)
        return;
    // A value of 900 goes out as the text "900".
    HostOf(application).GetVariableManager()->WriteVariable(
        _variable, StringBuffer::Formatted(u"%d", static_cast<int32_t>(value)));
}

} // namespace Drawing::Windows
