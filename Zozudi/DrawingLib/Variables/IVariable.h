#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/Object.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class ConvertParams;
class IBinding;
class IVariableSetter;
class PropertyDescriptor;

// A mimic variable as drawings, bindings and variable setters see it: a named value of the alarm system
// that the host keeps.
class IVariable : public Object {
public:
    virtual void GetValueText(StringBuffer& out) const = 0;
    // A new setter (one reference, the caller's) for the variable's value type, or null.
    virtual IVariableSetter* CreateVariableSetter() const = 0;
    // False, with nothing stored, when the text does not parse.
    virtual bool SetValueFromText(std::u16string_view text) = 0;
    virtual bool IsValidValueText(std::u16string_view text) const = 0;
    virtual const StringBuffer& GetName() const = 0;
    virtual const StringBuffer& GetGroupName() const = 0;
    virtual uint32_t GetGroupNumber() const = 0;
    virtual bool IsLocal() const = 0;
    virtual bool IsRetain() const = 0;
    virtual int32_t GetValueType() const = 0;
    virtual void GetDefaultValueText(StringBuffer& out) const = 0;
    // "01.Pump": the key by which the host finds the variable.
    virtual StringBuffer GetNameWithGroupNumber() const = 0;
    // "Engine.Pump".
    virtual StringBuffer GetNameWithGroupName() const = 0;
    // Whether the converter takes the variable's value type as its source.
    virtual bool AcceptsConvertParams(ConvertParams* convertParams) const = 0;
    // Whether the value goes into the descriptor without a converter.
    virtual bool CanWriteDirectly(const PropertyDescriptor* descriptor) const = 0;
    virtual const char16_t* GetValueTypeName() const = 0;
    // Writes the current value into the binding's target, as a typed binding of the value type would.
    virtual void WriteToBinding(const IBinding& binding) const = 0;
};

// Whether some creatable variable class can feed the converter, or write into the descriptor directly:
// what a variable binding may be given before its variable is known.
bool VariableTypesAcceptConvertParams(ConvertParams* convertParams);
bool VariableTypesAcceptTargetPD(const PropertyDescriptor* descriptor);

} // namespace Drawing
