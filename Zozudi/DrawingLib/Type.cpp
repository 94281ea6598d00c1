#include "DrawingLib/Type.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "DrawingLib/Assert.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Zozudi/DrawingLib/Object");

namespace {

// Registration order matters: the editor lists creatable kinds in it.
struct Registry {
    std::vector<const Type*> ordered;
    std::unordered_map<std::u16string_view, const Type*> byName;
};

Registry& GetRegistry()
{
    static auto* registry = new Registry();
    return *registry;
}

} // namespace

void Type::Register(const Type& type)
{
    if (type.typeName == nullptr)
        return;
    Registry& registry = GetRegistry();
    const std::u16string_view name(type.typeName);
    const bool unique = registry.byName.find(name) == registry.byName.end();
    DRAWING_ASSERT(unique, u"_registry.find(typeName) == _registry.end()");
    if (!unique)
        return;
    registry.byName.emplace(name, &type);
    registry.ordered.push_back(&type);
}

void Type::Unregister(const Type& type)
{
    if (type.typeName == nullptr)
        return;
    Registry& registry = GetRegistry();
    const auto it = registry.byName.find(std::u16string_view(type.typeName));
    if (it == registry.byName.end() || it->second != &type)
        return;
    registry.byName.erase(it);
    registry.ordered.erase(std::remove(registry.ordered.begin(), registry.ordered.end(), &type),
                           registry.ordered.end());
}

const Type* Type::FindByName(std::u16string_view name)
{
    const Registry& registry = GetRegistry();
    const auto it = registry.byName.find(name);
    if (it != registry.byName.end())
        return it->second;
    for (const Type* type : registry.ordered) {
        if (type->legacyNames == nullptr)
            continue;
        for (const char16_t* const* legacy = type->legacyNames; *legacy != nullptr; ++legacy) {
            if (name == *legacy)
                return type;
        }
    }
    return nullptr;
}

bool Type::IsDerivedFrom(const Type& other) const noexcept
{
    for (const Type* t = this; t != nullptr; t = t->base) {
        if (t == &other)
            return true;
    }
    return false;
}

void Type::GetCreatableTypes(std::vector<const Type*>& out) const
{
    for (const Type* type : GetRegistry().ordered) {
        if (type->factory != nullptr && type->IsDerivedFrom(*this))
            out.push_back(type);
    }
}

const std::vector<const Type*>& Type::GetRegisteredTypes()
{
    return GetRegistry().ordered;
}

} // namespace Drawing
