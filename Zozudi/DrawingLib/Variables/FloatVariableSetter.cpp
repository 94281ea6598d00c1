/*
 * Applies a configured operation to a Float variable: assignment goes to the typed base class,
 * while arithmetic and toggling start from the variable's current value. The result is written
 * through the application as text, not stored in the variable object directly.
 */
#include "DrawingLib/Variables/FloatVariableSetter.h"

#include <cmath>

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Variables/TypedVariable.h"

namespace Drawing {

namespace {

struct FloatVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetFloatValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        Members<&FloatVariableSetter::GetSetValueType, &FloatVariableSetter::SetSetValueType>{}};

    static inline PropertyDescriptor* const table[] = {&setValueTypePD};
};

using D = FloatVariableSetterDescriptors;

} // namespace

const Type FloatVariableSetter::StaticType(
    u"FloatVariableSetter", u"Float Variable Setter", &TypedVariableSeter<FloatPDTraits>::StaticType,
    [] { return static_cast<Object*>(new FloatVariableSetter()); }, D::table, std::size(D::table));

void FloatVariableSetter::SetSetValueType(_ENUM_SET_VARIABLE value)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, value);
}


void FloatVariableSetter::Apply(const RefCountedPtr<IVariable>& variable)
{
    if (_setValueType == SetVariableValue) {
        TypedVariableSeter::Apply(variable);
        return;
    }
    // The lookup gets the name with the group name, as in "Engine.Pump", whereas the write below
    // uses the key with the group number, as in "01.Pump".
    const RefCountedPtr<IVariable> live = FindVariable(variable, variable->GetNameWithGroupName());
    const auto* found = dynamic_cast<const FloatVariable*>(live.Get());
    if (found == nullptr) // another value type: nothing to write
        return;
    const float x = found->GetValue();
    const float v = GetValue();
    // Starting from the current value means that an operation without a case writes that value
    // back.
    float result = x;
    switch (_setValueType) {
    case SetVariableIncrementByValue:
        result = x + v;
        break;
    case SetVariableDecrementByValue:
        result = x - v;
        break;
    case SetVariableIncrementByPercent:
        // The percentage is of the current value: 50 raised by 10 gives 55.
        result = x * (v * 0.01f + 1.0f);
        break;
    case SetVariableDecrementByPercent:
        // This does not undo an equal increment: 55 lowered by 10 percent gives 49.5, not 50.
        result = x * (1.0f - v * 0.01f);
        break;
    // NaN compares unequal to 0, so without the test it would turn into 0.
    case SetVariableToggle:
        // A digital toggle: 0 becomes 1, any other value 0; NaN (no value) stays.
        if (!std::isnan(x))
            result = x == 0.0f ? 1.0f : 0.0f;
        break;
    default:
        break;
    }
    GetDrawingApplication()->WriteVariableValueByKey(variable->GetNameWithGroupNumber(), VariableValueText(result));
}

} // namespace Drawing
