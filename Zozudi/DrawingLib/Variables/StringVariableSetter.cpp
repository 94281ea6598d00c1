/*
 * Sets, clears or extends the text of a String variable through the host. Set and clear write
 * without reading anything first. The two extending operations fetch the host's live variable,
 * join its text with the setter's value and write the result back under the same key.
 */
#include "DrawingLib/Variables/StringVariableSetter.h"

#include "DrawingLib/IDrawingApplication.h"
#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/Variables/TypedVariable.h"

namespace Drawing {

namespace {

struct StringVariableSetterDescriptors {
    static inline StaticValuePropertyDescriptor<SetStringValueTypePDTraits> setValueTypePD{
        u"SetValueType", u"Select the desired operation", nullptr, true, true, SetString,
        Members<&StringVariableSetter::GetSetValueType, &StringVariableSetter::SetSetValueType>{}};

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


void StringVariableSetter::Apply(const RefCountedPtr<IVariable>& variable)
{
    if (_setValueType == SetString) {
        TypedVariableSeter::Apply(variable);
        return;
    }
    if (_setValueType == SetStringClear) {
        GetDrawingApplication()->WriteVariableValueByKey(variable->GetNameWithGroupNumber(), StringBuffer());
        return;
    }
    // The variable passed in supplies only the names here; the text to extend comes from the
    // host's live object. An unknown key throws, with the group name form in the message.
    const RefCountedPtr<IVariable> live = FindVariable(variable, variable->GetNameWithGroupName());
    // A system variable passes this cast too, since its class derives from StringVariable.
    const auto* found = dynamic_cast<const StringVariable*>(live.Get());
    if (found == nullptr) // another value type: nothing to write
        return;
    // Works on its own buffer, so the live variable changes only through the host's write below.
    StringBuffer text = found->GetValue();
    if (_setValueType == SetStringAppend) {
        text.Append(GetValue());
    } else if (_setValueType == SetStringInsertAtBeginning) {
        // With the live text abc and the value X this gives Xabc, where append gives abcX.
        StringBuffer joined = GetValue();
        joined.Append(text);
        text = std::move(joined);
    }
    GetDrawingApplication()->WriteVariableValueByKey(variable->GetNameWithGroupNumber(), text);
}

} // namespace Drawing
