#pragma once

#include <cstdint>
#include <string_view>

#include "DrawingLib/Object.h"
#include "DrawingLib/StringBuffer.h"

namespace Drawing {

class ConvertParams;
class IBinding;
class PropertyDescriptor;

// A variable of a processor program whose value the alarm system delivers, as symbol bindings see it.
class ISymbol : public Object {
public:
    virtual void GetValueText(StringBuffer& out) const = 0;
    // False, with the value unchanged, when the text does not parse.
    virtual bool SetValueFromText(std::u16string_view text) = 0;
    virtual bool IsValidValueText(std::u16string_view text) const = 0;
    // The alias by which drawings refer to the symbol.
    virtual const StringBuffer& GetName() const = 0;
    virtual const StringBuffer& GetFullName() const = 0;
    virtual int32_t GetValueType() const = 0;
    virtual bool AcceptsConvertParams(ConvertParams* convertParams) const = 0;
    virtual bool CanWriteDirectly(const PropertyDescriptor* descriptor) const = 0;
    virtual const char16_t* GetValueTypeName() const = 0;
    virtual void WriteToBinding(const IBinding& binding) const = 0;
};

// Whether some creatable symbol class can feed the converter, or write into the descriptor directly.
bool SymbolTypesAcceptConvertParams(ConvertParams* convertParams);
bool SymbolTypesAcceptTargetPD(const PropertyDescriptor* descriptor);

// The value type code of a processor symbol file's data type code: 4 (a number, "DoubleSymbol") or 5
// (no symbol class).
int32_t GetSymbolValueKind(int32_t dataTypeCode);

} // namespace Drawing
