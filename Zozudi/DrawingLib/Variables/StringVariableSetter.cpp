#include "DrawingLib/Variables/StringVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

struct StringVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetStringValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetString,
        {&StringVariableSetter::GetSetValueType, &StringVariableSetter::SetSetValueType}};

    static inline PropertyDescriptor* const table[] = {&setValueTypePD};
};

using D = StringVariableSetterDescriptors;

} // namespace

const Type StringVariableSetter::StaticType(
    u"StringVariableSetter", u"String Variable Setter", &TypedVariableSeter<StringPDTraits>::StaticType,
    [] { return static_cast<Object*>(new StringVariableSetter()); }, D::table, std::size(D::table));

void StringVariableSetter::SetSetValueType(_ENUM_SET_STRING value)
{
    D::setValueTypePD.SetIfChanged(this, _setValueType, value);
}

} // namespace Drawing
