#pragma once

#include <cstdint>
#include <vector>

#include "DrawingLib/Object.h"
#include "DrawingLib/RefCountedPtr.h"

namespace Drawing {

class ObjectCollectionPropertyDescriptor;
class SymbolAlias;

// The symbol collection's aliases, in file order ("SymbolDefinition"). The record has no factory: a file
// is read into an existing definition.
class SymbolDefinition : public Object {
public:
    static const Type StaticType;
    const Type& GetType() const override { return StaticType; }

    static ObjectCollectionPropertyDescriptor& GetAliasDefinitionPD();

    uint32_t GetAliasCount() const noexcept { return static_cast<uint32_t>(_aliases.size()); }
    SymbolAlias* GetAlias(uint32_t index) const { return _aliases[index].Get(); }
    // The list takes a reference; both notify with {AliasDefinition, 0 or 1, index}.
    void InsertAlias(uint32_t index, SymbolAlias* alias);
    void RemoveAliasAt(uint32_t index);

private:
    std::vector<RefCountedPtr<SymbolAlias>> _aliases;
};

} // namespace Drawing
