/*
 * Publishes a symbol's full name, name and value type as property descriptors, gathered in the
 * table that Symbol::StaticType is built from, and sorts data type codes into value kinds. The
 * descriptors reach the fields through Symbol's own getters and setters.
 */
#include "DrawingLib/Symbols/Symbol.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/Symbols/SymbolValueType.h"

namespace Drawing {

namespace {

// The accessors deal in int32_t while the descriptor works with SymbolValueType, so this pair
// converts between them.
SymbolValueType GetValueTypeOf(const Symbol* symbol)
{
    return static_cast<SymbolValueType>(symbol->GetValueType());
}

void SetValueTypeOf(Symbol* symbol, SymbolValueType valueType)
{
    symbol->SetValueType(valueType);
}

struct SymbolDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> fullNamePD{
        u"FullName", u"The full name that contain processor number and actual quillet variable", nullptr, true,
        false, StringBuffer(), Members<&Symbol::GetFullName, &Symbol::SetFullName>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> namePD{
        u"Name", u"The name of Symbol, that contain alias name", nullptr,
        true, true, StringBuffer(u"Symbol"),
        Members<&Symbol::GetName, &Symbol::SetName>{}};
    static inline StaticValuePropertyDescriptor<SymbolValueTypePDTraits> valueTypePD{
        u"ValueType", u"Value type of symbol", nullptr,
        false, true, SymbolValueTypeFloat,
        {&GetValueTypeOf, &SetValueTypeOf}};

    static inline PropertyDescriptor* const table[] = {&fullNamePD, &namePD, &valueTypePD};
};

using D = SymbolDescriptors;

} // namespace

// No creation function is given, as the constructor is protected and the class leaves the value
// methods abstract.
const Type Symbol::StaticType(u"Symbol", u"Symbol", &Object::StaticType, nullptr, D::table, std::size(D::table));

// Codes 1 to 14 and 16 to 20 give 4; the gap at 15, 0, negatives and codes above 20 give 5.
int32_t GetSymbolValueKind(int32_t dataTypeCode)
{
    if ((dataTypeCode >= 1 && dataTypeCode <= 14) || (dataTypeCode >= 16 && dataTypeCode <= 20))
        return 4;
    return 5;
}

} // namespace Drawing
