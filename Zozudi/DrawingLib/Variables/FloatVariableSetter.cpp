#include "DrawingLib/Variables/FloatVariableSetter.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"

namespace Drawing {

namespace {

struct FloatVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetFloatValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetVariableValue,
        {&FloatVariableSetter::GetSetValueType, &FloatVariableSetter::SetSetValueType}};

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

} // namespace Drawing
