/*
 * Ties a symbol name to an alias and a processor number, and publishes the three as properties.
 * Descriptors read and write through the class's getters and setters, and each setter passes its
 * field to the matching descriptor's SetIfChanged, so both routes to a change meet there.
 */
#include "DrawingLib/Symbols/SymbolAlias.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

using A = SymbolAlias;

// The string defaults here are also what the constructor puts into a new alias, so changing one
// changes both.
struct SymbolAliasDescriptors {
    static inline StaticValuePropertyDescriptor<StringPDTraits> symbolPD{
        u"Symbol", u"The name of Symbol, that must be unique", nullptr,
        true, true, StringBuffer(u"Name"),
        Members<&A::GetSymbol, &A::SetSymbol>{}};
    static inline StaticValuePropertyDescriptor<StringPDTraits> aliasPD{
        u"Alias", u"The alias of Symbol, that must be unique", nullptr,
        true, true, StringBuffer(u"Alias"), Members<&A::GetAlias, &A::SetAlias>{}};
    static inline StaticValuePropertyDescriptor<UInt32PDTraits> processorNumberPD{
        u"ProcessorNumber", u"Processor number", nullptr, true,
        true, 0u,
        Members<&A::GetProcessorNumber, &A::SetProcessorNumber>{}};

    // StaticType receives this table, so a further descriptor must be listed here as well as
    // defined above.
    static inline PropertyDescriptor* const table[] = {&symbolPD, &aliasPD, &processorNumberPD};
};

using D = SymbolAliasDescriptors;

} // namespace

// The cast gives the lambda the return type Object*, so it can serve as a creation function of the
// common kind.
const Type SymbolAlias::StaticType(
    u"SymbolAlias", u"SymbolAlias", &Object::StaticType, [] { return static_cast<Object*>(new SymbolAlias()); },
    D::table, std::size(D::table));

// A new alias holds the defaults, so it writes no attributes.
SymbolAlias::SymbolAlias() : _symbol(D::symbolPD.GetDefaultValue()), _alias(D::aliasPD.GetDefaultValue())
{
}

void SymbolAlias::SetSymbol(const StringBuffer& symbol)
{
    D::symbolPD.SetIfChanged(this, _symbol, symbol);
}

void SymbolAlias::SetAlias(const StringBuffer& alias)
{
    D::aliasPD.SetIfChanged(this, _alias, alias);
}

void SymbolAlias::SetProcessorNumber(uint32_t processorNumber)
{
    D::processorNumberPD.SetIfChanged(this, _processorNumber, processorNumber);
}

} // namespace Drawing
