#include "DrawingLib/Type.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "DrawingLib/Assert.h"
#include "DrawingLib/PropertyDescriptors/PropertyDescriptor.h"

namespace Drawing {

DRAWING_ASSERT_SOURCE(u"Type");

namespace {

// Type and property names are short words looked up for every element and attribute read: a multiplicative
// hash over their units costs less than hashing their bytes. Not noexcept, so that the tables keep each
// entry's hash beside it and compare names only when the hashes agree.
struct NameHash {
    size_t operator()(std::u16string_view name) const
    {
        size_t hash = name.size();
        for (const char16_t unit : name)
            hash = hash * 31 + unit;
        return hash;
    }
};

// Registration order matters: the editor lists creatable kinds in it.
struct Registry {
    std::vector<const Type*> ordered;
    std::unordered_map<std::u16string_view, const Type*, NameHash> byName;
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

// Depth counts the classes from the indexed one down: 0 is the class itself. A name found in the static
// table of some class is hidden only by the per-instance descriptors of the classes above it.
struct Type::DescriptorIndex {
    struct Entry {
        PropertyDescriptor* descriptor;
        uint32_t depth;
    };
    struct InstanceClass {
        const Type* type;
        uint32_t depth;
    };
    std::unordered_map<std::u16string_view, Entry, NameHash> byName; // the first in lookup order for each name
    std::vector<InstanceClass> instanceClasses;            // most derived first
};

Type::~Type()
{
    delete _descriptorIndex;
    _descriptorIndex = nullptr; // a lookup from a static destructor after this one builds it again
}

const Type::DescriptorIndex& Type::GetDescriptorIndex() const
{
    if (_descriptorIndex != nullptr)
        return *_descriptorIndex;
    auto* index = new DescriptorIndex();
    uint32_t depth = 0;
    for (const Type* type = this; type != nullptr; type = type->base, ++depth) {
        for (uint32_t i = 0; i < type->descriptorCount; ++i) {
            PropertyDescriptor* descriptor = type->descriptors[i];
            index->byName.emplace(descriptor->GetName().View(), DescriptorIndex::Entry{descriptor, depth});
        }
        if (type->instanceDescriptors != nullptr)
            index->instanceClasses.push_back({type, depth});
    }
    _descriptorIndex = index;
    return *index;
}

PropertyDescriptor* Type::FindDescriptor(const Object* object, std::u16string_view name) const
{
    const DescriptorIndex& index = GetDescriptorIndex();
    const auto found = index.byName.find(name);
    const uint32_t staticDepth = found != index.byName.end() ? found->second.depth : UINT32_MAX;
    std::vector<PropertyDescriptor*> instance;
    for (const DescriptorIndex::InstanceClass& owner : index.instanceClasses) {
        if (owner.depth >= staticDepth)
            break; // a class's static table comes before its per-instance descriptors
        instance.clear();
        owner.type->instanceDescriptors(object, instance);
        for (PropertyDescriptor* descriptor : instance) {
            if (descriptor->GetName().View() == name)
                return descriptor;
        }
    }
    return found != index.byName.end() ? found->second.descriptor : nullptr;
}

bool Type::ListsInstanceDescriptors(const Object* object) const
{
    std::vector<PropertyDescriptor*> instance;
    for (const DescriptorIndex::InstanceClass& owner : GetDescriptorIndex().instanceClasses) {
        owner.type->instanceDescriptors(object, instance);
        if (!instance.empty())
            return true;
    }
    return false;
}

bool Type::IsDerivedFrom(const Type& other) const noexcept
{
    static_assert(alignof(Type) > 1, "the low bit of a record's address holds the answer");
    const auto asked = reinterpret_cast<uintptr_t>(&other);
    const uintptr_t last = _lastDerivedFrom.load(std::memory_order_relaxed);
    if ((last & ~uintptr_t{1}) == asked)
        return (last & 1) != 0;
    bool derived = false;
    for (const Type* t = this; t != nullptr; t = t->base) {
        if (t == &other) {
            derived = true;
            break;
        }
    }
    _lastDerivedFrom.store(asked | (derived ? 1 : 0), std::memory_order_relaxed);
    return derived;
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
