#include "DrawingLib/Symbols/SymbolAlias.h"

#include "DrawingLib/PropertyDescriptors/StaticValuePropertyDescriptor.h"
#include "DrawingLib/PropertyDescriptors/StringPDTraits.h"
#include "DrawingLib/PropertyDescriptors/UInt32PDTraits.h"

namespace Drawing {

namespace {

using A = SymbolAlias;

StaticValuePropertyDescriptor<StringPDTraits> symbolPD(u"Symbol", u"The name of Symbol, that must be unique", nullptr,
                                                       true, true, StringBuffer(u"Name"),
                                                       {&A::GetSymbol, &A::SetSymbol});
StaticValuePropertyDescriptor<StringPDTraits> aliasPD(u"Alias", u"The alias of Symbol, that must be unique", nullptr,
                                                      true, true, StringBuffer(u"Alias"), {&A::GetAlias, &A::SetAlias});
StaticValuePropertyDescriptor<UInt32PDTraits> processorNumberPD(u"ProcessorNumber", u"Processor number", nullptr, true,
                                                                true, 0u,
                                                                {&A::GetProcessorNumber, &A::SetProcessorNumber});

PropertyDescriptor* const symbolAliasTable[] = {&symbolPD, &aliasPD, &processorNumberPD};

} // namespace

const Type SymbolAlias::StaticType(
    u"SymbolAlias", u"SymbolAlias", &Object::StaticType, [] { return static_cast<Object*>(new SymbolAlias()); },
    symbolAliasTable, std::size(symbolAliasTable));

// A new alias holds the defaults, so it writes no attributes.
SymbolAlias::SymbolAlias() : _symbol(symbolPD.GetDefaultValue()), _alias(aliasPD.GetDefaultValue())
{
}

void SymbolAlias::SetSymbol(const StringBuffer& symbol)
{
    symbolPD.SetIfChanged(this, _symbol, symbol);
}

void SymbolAlias::SetAlias(const StringBuffer& alias)
{
    aliasPD.SetIfChanged(this, _alias, alias);
}

void SymbolAlias::SetProcessorNumber(uint32_t processorNumber)
{
    processorNumberPD.SetIfChanged(this, _processorNumber, processorNumber);
}

} // namespace Drawing
