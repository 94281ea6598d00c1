#pragma once

#include <cstdint>

#include "DrawingLib/Object.h"

namespace Drawing {

// One entry of the symbol collection: the alias by which drawings name a processor's symbol.
class SymbolAlias : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    SymbolAlias();
    SymbolAlias(const SymbolAlias&) = default;

    const StringBuffer& GetSymbol() const noexcept { return _symbol; }
    void SetSymbol(const StringBuffer& symbol);
    const StringBuffer& GetAlias() const noexcept { return _alias; }
    void SetAlias(const StringBuffer& alias);
    uint32_t GetProcessorNumber() const noexcept { return _processorNumber; }
    void SetProcessorNumber(uint32_t processorNumber);

private:
    StringBuffer _symbol;
    StringBuffer _alias;
    uint32_t _processorNumber = 0;
};

} // namespace Drawing
