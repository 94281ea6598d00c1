#include "DrawingLib/Symbols/SymbolDefinition.h"

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/ObjectCollectionPropertyDescriptor.h"
#include "DrawingLib/Symbols/SymbolAlias.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Symbols/SymbolDefinition");

namespace {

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
    static ObjectCollectionPropertyDescriptor aliasesPD(
        u"AliasDefinition", u"", u"COMMON", true, true,
        [](Object* object, uint32_t index, Object* child) {
            AsCollection(object)->InsertAlias(index, static_cast<SymbolAlias*>(child));
        },
        [](Object* object, uint32_t index) { AsCollection(object)->RemoveAliasAt(index); },
        [](const Object* object) { return AsCollection(object)->GetAliasCount(); },
        [](const Object* object, uint32_t index) -> Object* { return AsCollection(object)->GetAlias(index); },
        &AliasTypes);
    return aliasesPD;
}

namespace {

PropertyDescriptor* const symbolDefinitionTable[] = {&SymbolDefinition::GetAliasDefinitionPD()};

} // namespace

const Type SymbolDefinition::StaticType(u"SymbolDefinition", nullptr, &Object::StaticType, nullptr,
                                          symbolDefinitionTable, 1);

void SymbolDefinition::InsertAlias(uint32_t index, SymbolAlias* alias)
{
    DRAWING_ASSERT(index <= _aliases.size(), u"index <= _aliases.size()");
    DRAWING_ASSERT(alias != nullptr, u"alias != nullptr");
    const EventArgs args{&GetAliasDefinitionPD(), 0, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    _aliases.insert(_aliases.begin() + index, RefCountedPtr<SymbolAlias>(alias, addRef));
    OnPropertyChanged(args);
}

void SymbolDefinition::RemoveAliasAt(uint32_t index)
{
    DRAWING_ASSERT(index < _aliases.size(), u"index < _aliases.size()");
    const EventArgs args{&GetAliasDefinitionPD(), 1, static_cast<int32_t>(index)};
    OnPropertyChanging(args);
    _aliases.erase(_aliases.begin() + index);
    OnPropertyChanged(args);
}

} // namespace Drawing
