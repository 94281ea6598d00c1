#include "DrawingLib/Variables/FloatVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<SetFloatValueTypePDTraits>
    setValueTypePD(u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
                   {&FloatVariableSetter::GetSetValueType, &FloatVariableSetter::SetSetValueType});

PropertyDescriptor* const setterTable[] = {&setValueTypePD};

} // namespace

const Type FloatVariableSetter::StaticType(
    u"FloatVariableSetter", u"Float Variable Setter", &TypedVariableSeter<FloatPDTraits>::StaticType,
    [] { return static_cast<Object*>(new FloatVariableSetter()); }, setterTable, std::size(setterTable));

void FloatVariableSetter::SetSetValueType(_ENUM_SET_VARIABLE value)
{
    setValueTypePD.SetIfChanged(this, _setValueType, value);
}

} // namespace Drawing
