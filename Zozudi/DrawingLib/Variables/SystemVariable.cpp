/*
 * Registers the system variable as a creatable class below the String variable, whose value
 * handling it inherits under its own type code.
 */
#include "DrawingLib/Variables/SystemVariable.h"

#include "DrawingLib/Variables/VariableValueType.h"

namespace Drawing {

const Type SystemVariable::StaticType(
    u"SystemVariable", nullptr, &TypedVariable<StringPDTraits>::StaticType,
    [] { return static_cast<Object*>(new SystemVariable()); }, nullptr, 0);

SystemVariable::SystemVariable() : TypedVariable<StringPDTraits>(SystemVariableValueType)
{
}

} // namespace Drawing
