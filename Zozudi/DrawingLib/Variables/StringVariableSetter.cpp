#include "DrawingLib/Variables/StringVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

StaticValuePropertyDescriptor<SetStringValueTypePDTraits>
    setValueTypePD(u"SetValueType", u"Select the desired operation", nullptr, true, true, SetString,
                   {&StringVariableSetter::GetSetValueType, &StringVariableSetter::SetSetValueType});

PropertyDescriptor* const setterTable[] = {&setValueTypePD};

} // namespace

const Type StringVariableSetter::StaticType(
    u"StringVariableSetter", u"String Variable Setter", &TypedVariableSeter<StringPDTraits>::StaticType,
    [] { return static_cast<Object*>(new StringVariableSetter()); }, setterTable, std::size(setterTable));

void StringVariableSetter::SetSetValueType(_ENUM_SET_STRING value)
{
    setValueTypePD.SetIfChanged(this, _setValueType, value);
}

} // namespace Drawing
