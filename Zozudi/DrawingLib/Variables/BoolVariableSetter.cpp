#include "DrawingLib/Variables/BoolVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

struct BoolVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetBoolValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        {&BoolVariableSetter::GetSetValueType, &BoolVariableSetter::SetSetValueType}};

    static inline PropertyDescriptor* const table[] = {&setValueTypePD};
};

using D = BoolVariableSetterDescriptors;

} // namespace

const Type BoolVariableSetter::StaticType(
    u"BoolVariableSetter", u"Bool Variable Setter", &TypedVariableSeter<BoolPDTraits>::StaticType,
    [] { return static_cast<Object*>(new BoolVariableSetter()); }, D::table, std::size(D::table));

void BoolVariableSetter::SetSetValueType(_ENUM_SET_VARIABLE value)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, value);
}

} // namespace Drawing
