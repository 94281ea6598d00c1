/*
 * Applies a configured operation to a Bool variable. Plain assignment is left to the typed base
 * class; the other operations read the variable's current value, compute a result and hand it to
 * the application as text under the variable's key.
 */
#include "DrawingLib/Variables/BoolVariableSetter.h"

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Variables/TypedVariable.h"

namespace Drawing {

namespace {

struct BoolVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetBoolValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        Members<&BoolVariableSetter::GetSetValueType, &BoolVariableSetter::SetSetValueType>{}};

    static inline PropertyDescriptor* const table[] = {&setValueTypePD};
};

using D = BoolVariableSetterDescriptors;

} // namespace

// The base record is the typed Bool setter's, so this table adds only the operation.
const Type BoolVariableSetter::StaticType(
    u"BoolVariableSetter", u"Bool Variable Setter", &TypedVariableSeter<BoolPDTraits>::StaticType,
    [] { return static_cast<Object*>(new BoolVariableSetter()); }, D::table, std::size(D::table));

void BoolVariableSetter::SetSetValueType(_ENUM_SET_VARIABLE value)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, value);
}


void BoolVariableSetter::Apply(const RefCountedPtr<IVariable>& variable)
{
    if (_setValueType == SetVariableValue) {
        TypedVariableSeter::Apply(variable);
        return;
    }
    // This setter names a missing variable by its key.
    const RefCountedPtr<IVariable> live = FindVariable(variable, variable->GetNameWithGroupNumber());
    // The cast also gives null for a null pointer, so that case ends without a write too.
    const auto* found = dynamic_cast<const BoolVariable*>(live.Get());
    if (found == nullptr) // another value type: nothing to write
        return;
    // Only the toggle inverts; any other operation that gets here, such as an increment, writes
    // the current value back unchanged.
    const bool result = _setValueType == SetVariableToggle ? !found->GetValue() : found->GetValue();
    GetDrawingApplication()->WriteVariableValueByKey(variable->GetNameWithGroupNumber(), VariableValueText(result));
}

} // namespace Drawing
