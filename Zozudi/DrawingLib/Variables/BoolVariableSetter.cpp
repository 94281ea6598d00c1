#include "DrawingLib/Variables/BoolVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<SetBoolValueTypePDTraits>
    setValueTypePD(u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
                   {&BoolVariableSetter::GetSetValueType, &BoolVariableSetter::SetSetValueType});

PropertyDescriptor* const setterTable[] = {&setValueTypePD};

} // namespace

const Type BoolVariableSetter::StaticType(
    u"BoolVariableSetter", u"Bool Variable Setter", &TypedVariableSeter<BoolPDTraits>::StaticType,
    [] { return static_cast<Object*>(new BoolVariableSetter()); }, setterTable, std::size(setterTable));

void BoolVariableSetter::SetSetValueType(_ENUM_SET_VARIABLE value)
{
    setValueTypePD.SetIfChanged(this, _setValueType, value);
}

} // namespace Drawing
