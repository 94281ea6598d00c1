/*
 * Publishes a symbol collection's alias list as its one property, so that code working through
 * descriptors reaches the same insert, remove, count and get methods as direct callers.
 */
#include "DrawingLib/Symbols/SymbolDefinition.h"

namespace Drawing {

namespace {

// The cast is unchecked: the descriptor's callbacks must only be given a SymbolDefinition.
SymbolDefinition* AsCollection(Object* object)
{
    return static_cast<SymbolDefinition*>(object);
}

const SymbolDefinition* AsCollection(const Object* object)
{
    return static_cast<const SymbolDefinition*>(object);
}

void AliasTypes(const Object*, std::vector<const Type*>& types)
{
    SymbolAlias::StaticType.GetCreatableTypes(types);
}

} // namespace

ObjectCollectionPropertyDescriptor& SymbolDefinition::GetAliasDefinitionPD()
{
    // Built on the first call, so the class table below and InsertAlias get the same finished
    // object, whichever asks first.
    static ObjectCollectionPropertyDescriptor aliasesPD(
        u"AliasDefinition", u"", u"COMMON", true, true,
        [](Object* object, uint32_t index, Object* child) {
            AsCollection(object)->InsertAlias(index, static_cast<SymbolAlias*>(child));
        },
        [](Object* object, uint32_t index) {
            AsCollection(object)->RemoveAliasAt(index);
            // RemoveAliasAt returns nothing, so a removal is always reported as done.
            return true;
        },
        [](const Object* object) { return AsCollection(object)->GetAliasCount(); },
        [](const Object* object, uint32_t index) -> Object* { return AsCollection(object)->GetAlias(index); },
        &AliasTypes);
    return aliasesPD;
}

namespace {

struct SymbolDefinitionDescriptors {
    static inline PropertyDescriptor* const table[] = {&SymbolDefinition::GetAliasDefinitionPD()};
};

using D = SymbolDefinitionDescriptors;

} // namespace

const Type SymbolDefinition::StaticType(u"SymbolDefinition", nullptr, &Object::StaticType, nullptr,
                                        D::table, std::size(D::table));

} // namespace Drawing
