#pragma once

#include <cstdint>

#include "DrawingLib/Object.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/Symbols/SymbolAlias.h"
#include "DrawingLib/Variables/OwnedObjectList.h"

namespace Drawing {

// The symbol collection's aliases, in file order ("SymbolDefinition"). The record has no factory: a file
// is read into an existing definition.
class SymbolDefinition : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static ObjectCollectionPropertyDescriptor& GetAliasDefinitionPD();

    uint32_t GetAliasCount() const noexcept { return _aliases.GetCount(); }
    SymbolAlias* GetAlias(uint32_t index) const { return _aliases.GetAt(index); }
    // The list takes a reference; both notify with {AliasDefinition, 0 or 1, index}.
    void InsertAlias(uint32_t index, SymbolAlias* alias)
    {
        _aliases.Insert(this, &GetAliasDefinitionPD(), index, alias);
    }
    void RemoveAliasAt(uint32_t index) { _aliases.RemoveAt(this, &GetAliasDefinitionPD(), index); }

private:
    OwnedObjectList<SymbolAlias> _aliases;
};

} // namespace Drawing
