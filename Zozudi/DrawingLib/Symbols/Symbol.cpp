#include "DrawingLib/Symbols/Symbol.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Symbols/SymbolValueType.h"

namespace Drawing {

namespace {

SymbolValueType GetValueTypeOf(const Symbol* symbol)
{
    return static_cast<SymbolValueType>(symbol->GetValueType());
}

void SetValueTypeOf(Symbol* symbol, SymbolValueType valueType)
{
    symbol->SetValueType(valueType);
}

StaticValuePropertyDescriptor<StringPDTraits>
    fullNamePD(u"FullName", u"The full name that contain processor number and actual quillet variable", nullptr, true,
               false, StringBuffer(), {&Symbol::GetFullName, &Symbol::SetFullName});
StaticValuePropertyDescriptor<StringPDTraits> namePD(u"Name", u"The name of Symbol, that contain alias name", nullptr,
                                                     true, true, StringBuffer(u"Symbol"),
                                                     {&Symbol::GetName, &Symbol::SetName});
StaticValuePropertyDescriptor<SymbolValueTypePDTraits> valueTypePD(u"ValueType", u"Value type of symbol", nullptr,
                                                                   false, true, SymbolValueTypeFloat,
                                                                   {&GetValueTypeOf, &SetValueTypeOf});

PropertyDescriptor* const symbolTable[] = {&fullNamePD, &namePD, &valueTypePD};

} // namespace

const Type Symbol::StaticType(u"Symbol", u"Symbol", &Object::StaticType, nullptr, symbolTable, std::size(symbolTable));

int32_t GetSymbolValueKind(int32_t dataTypeCode)
{
    if ((dataTypeCode >= 1 && dataTypeCode <= 14) || (dataTypeCode >= 16 && dataTypeCode <= 20))
        return 4;
    return 5;
}

} // namespace Drawing
